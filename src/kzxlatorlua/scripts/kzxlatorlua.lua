-- kzxlatorlua: the environment of a translator's Lua state. The translator calls
-- kzxlatorlua_setupEnv once, then the functions of kzxlatorlua_xlator with
-- kzxlatorlua_errHandler as the message handler.
local json = require "json"
require "stdint"
local utils = require "kzxlatorluautils"
local lfs = require "lfs"

kzxlatorlua_name = nil
kzxlatorlua_xlator = nil
kzxlatorlua_settings = {}

function kzxlatorlua_errHandler(message)
    return tostring(message) .. "\n" .. debug.traceback()
end

-- True when a user other than the owner may write the directory or one above it: a script
-- found there could have been planted by anyone (the temporary directory is one). Relative and
-- missing directories count as such too.
local function writableByOthers(directory)
    if directory:sub(1, 1) ~= "/" then
        return true
    end
    local path = directory
    while true do
        local permissions = lfs.attributes(path, "permissions")
        if permissions == nil or permissions:sub(5, 5) == "w" or permissions:sub(8, 8) == "w" then
            return true
        end
        if path == "/" then
            return false
        end
        path = path:match("^(.*)/[^/]*$")
        if path == "" then
            path = "/"
        end
    end
end

-- package.path for the ';'-separated script directories; directories that others can write,
-- or that do not exist, are left out.
local function scriptPath(name, directories)
    if directories == nil then
        return ""
    end
    local entries = {}
    for entry in string.gmatch(directories, "[^;]+") do
        local directory = utils.expandPath(name, entry):gsub("\\", "/")
        local trimmed = directory:gsub("/+$", "")
        if trimmed == "" then
            trimmed = "/"
        end
        if lfs.attributes(trimmed, "mode") == "directory" and not writableByOthers(trimmed) then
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
