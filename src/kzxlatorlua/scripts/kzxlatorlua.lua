-- kzxlatorlua: the environment of a translator's Lua state. The translator calls
-- kzxlatorlua_setupEnv once, then the functions of kzxlatorlua_xlator with
-- kzxlatorlua_errHandler as the message handler.
local json = require "json"
require "stdint"
local utils = require "kzxlatorluautils"

kzxlatorlua_name = nil
kzxlatorlua_xlator = nil
kzxlatorlua_settings = {}

function kzxlatorlua_errHandler(message)
    return tostring(message) .. "\n" .. debug.traceback()
end

-- package.path for the ';'-separated script directories. A script found in a directory that
-- someone else could change (the temporary directory is one) could have been planted there, so
-- only private directories are searched; relative and missing ones are left out too.
local function scriptPath(name, directories)
    if directories == nil then
        return ""
    end
    local entries = {}
    for entry in string.gmatch(directories, "[^;]+") do
        -- The resolved directory is searched, as a link on the way could be changed later.
        local expanded = utils.expandPath(name, entry):gsub("\\", "/")
        local directory = utils.isPrivateDirectory(expanded)
        if directory ~= nil then
            if directory:sub(-1) ~= "/" then
                directory = directory .. "/"
            end
            entries[#entries + 1] = directory .. "?.lua"
        end
    end
    return table.concat(entries, ";")
end

function kzxlatorlua_setupEnv(name, registrationInfo)
    local registration = json.decode(registrationInfo)
    kzxlatorlua_name = name
    package.path = scriptPath(name, registration.kzxlatorlua_path)
    package.cpath = ""
    kzxlatorlua_xlator = require(registration.kzxlatorlua_xlator)
    local settings = registration.kzxlatorlua_settings
    if type(settings) == "table" then
        for key, value in pairs(settings) do
            kzxlatorlua_settings[key] = value
        end
    end
end
