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

-- Lua's own searcher of script files, but loading only files that no other user can change
-- (kzxlatorluautils.loadPrivateScript): the directories on package.path are private, yet a file
-- in one could still be writable by others, or a link to a file somewhere else.
local function privateScriptSearcher(name)
    local file = string.gsub(name, "%.", "/")
    file = string.gsub(file, "%%", "%%%%")
    local messages = {}
    for template in string.gmatch(package.path, "[^;]+") do
        local path = string.gsub(template, "%?", file)
        local chunk, reason = utils.loadPrivateScript(path)
        if chunk ~= nil then
            return chunk
        end
        messages[#messages + 1] = "\n\t" .. reason
    end
    return table.concat(messages)
end
package.loaders[2] = privateScriptSearcher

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
