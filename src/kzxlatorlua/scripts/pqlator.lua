-- pqlator: the driver's translator. Static descriptions come from errors tables on the script
-- path or from status-explanation files; dynamic descriptions are the json1 report items of a
-- status's ordered data, in the caller's language.
local cjson = require "cjson"
local utils = require "kzxlatorluautils"
local languages = require "kzpql_utilities"

local ThreeLetterLngStrings = { "eng", "fra", "deu", "jpn", "kor", "chs" }
local Ades = { "none", "gd", "tbk", "wkshop" }

-- The only dynamic format there is; any other is refused with this status.
local kJson1 = "json1"
local kFormatNotSupported = -52029

-- Usages whose values are attribute numbers, shown by the attribute's name.
local attributeUsages = {
    kUsageTypeAttributeId = true,
    kUsageTypeAttributeIdentifier = true,
    kUsageTypeAffectedAttribute = true,
    kUsageTypeConflictingAttr = true,
    kUsageTypeConflictingProperty = true,
    kUsageTypeUnspecifiedProperty = true,
}

-- A module's table, or nil when it cannot be loaded.
local function requireTable(name)
    local ok, module = pcall(require, name)
    if ok and type(module) == "table" then
        return module
    end
    return nil
end

local function checkEncoding(tbl)
    assert(tbl.encoding == "utf-8", "Unsupported encoding")
end

-- A search that raises counts as finding nothing.
local function quietly(search, ...)
    local ok, description = pcall(search, ...)
    if ok then
        return description
    end
    return nil
end

local pqlator = {}

function pqlator.getStaticDesc(code, lang, ade)
    local lang3 = ThreeLetterLngStrings[lang + 1] or "zzz"
    local languageDir = languages.convertLangShortToLong(lang3)
    local settings = kzxlatorlua_settings
    local standardErrDir = utils.expandPath(kzxlatorlua_name, settings.kzSharedErrorsDir)
    code = kzpql_unmapErrorCode(code)

    local description
    local errorsTable = requireTable("errors_" .. lang3)
    if errorsTable == nil and lang3 ~= "eng" then
        errorsTable = requireTable("errors_eng")
    end
    if errorsTable ~= nil then
        checkEncoding(errorsTable)
        description = errorsTable.getString(code)
    end

    if description == nil and settings.MIErrorsDir ~= nil and settings.driverName ~= nil then
        local dir = utils.expandPath(kzxlatorlua_name, settings.MIErrorsDir) .. "/"
            .. settings.driverName .. "/"
        description = quietly(utils.findErrorDescriptionFromDir, dir .. languageDir, code)
        if description ~= nil then
            description = utils.mbsToUtf8(lang, description)
        elseif languageDir ~= "English" then
            description = quietly(utils.findErrorDescriptionFromDir, dir .. "English", code)
            if description ~= nil then
                description = utils.mbsToUtf8(0, description)
            end
        end
    end

    if description == nil then
        description = quietly(utils.findErrorDescriptionFromErrorsDir, standardErrDir, code, lang)
        if description ~= nil then
            description = utils.mbsToUtf8(lang, description)
        end
    end
    if description == nil and lang ~= 0 then
        description = quietly(utils.findErrorDescriptionFromErrorsDir, standardErrDir, code, 0)
        if description ~= nil then
            description = utils.mbsToUtf8(0, description)
        end
    end
    return description or "Error description not found"
end

-- The driver's attribute table for the language and development environment, else the
-- default one; the second result says what could not be loaded.
local function loadAttributeTable(lang3, ade)
    local driverName = kzxlatorlua_settings.driverName
    if driverName ~= nil then
        local names = {}
        if ade ~= 0 then
            -- No environment beyond the known ones has tables: the name cannot be built.
            local adeName = Ades[ade + 1]
            names[#names + 1] = driverName .. "_attributes_" .. lang3 .. "_" .. adeName
            if lang3 ~= "eng" then
                names[#names + 1] = driverName .. "_attributes_eng_" .. adeName
            end
        end
        names[#names + 1] = driverName .. "_attributes_" .. lang3
        if lang3 ~= "eng" then
            names[#names + 1] = driverName .. "_attributes_eng"
        end
        for _, name in ipairs(names) do
            local attributes = requireTable(name)
            if attributes ~= nil then
                return attributes, ""
            end
        end
    end
    local attributes = requireTable("kzpql_defaultAttrTable")
    if attributes == nil then
        return nil, "Cannot load kzpql_defaultAttrTable\n"
    end
    return attributes, ""
end

-- The text of any JSON value.
local function valueText(value)
    if type(value) == "string" then
        return value
    end
    if value == cjson.null then
        return "null"
    end
    if type(value) == "table" then
        return cjson.encode(value)
    end
    return tostring(value)
end

local function isArray(value)
    return type(value) == "table" and (#value > 0 or next(value) == nil)
end

-- Renders a status's report items: terms and attribute names in the caller's language.
local Renderer = {}
Renderer.__index = Renderer

local function newRenderer(lang3, attributes)
    local renderer = { attributes = attributes }
    renderer.terms = requireTable("commonTerms_" .. lang3)
    renderer.english = requireTable("commonTerms_eng")
    if renderer.terms == nil then
        renderer.terms = renderer.english
    end
    return setmetatable(renderer, Renderer)
end

-- A term in the caller's language, else in English, else the term itself.
function Renderer:term(term)
    if term == nil then
        return nil
    end
    local text
    if self.terms ~= nil then
        text = self.terms.getString(term)
    end
    if text == nil and self.english ~= nil then
        text = self.english.getString(term)
    end
    return text or valueText(term)
end

-- The attribute of a number: {shortName, enums}, named by the table when it knows it.
function Renderer:attribute(id)
    local number = tonumber(id)
    if number == nil then
        return nil
    end
    local key = string.format("%08X", number % 4294967296)
    local attribute
    if self.attributes ~= nil then
        checkEncoding(self.attributes)
        attribute = self.attributes.getAttribute(key)
    end
    return attribute or { shortName = "0x" .. key, enums = {} }
end

function Renderer:attributeName(value)
    local attribute = self:attribute(value)
    if attribute == nil or attribute.shortName == nil then
        return valueText(value)
    end
    return valueText(attribute.shortName)
end

function Renderer:enumName(attributeId, value)
    local attribute = self:attribute(attributeId)
    local enums = attribute and attribute.enums
    local name = enums and (enums[value] or enums[tostring(value)])
    if name == nil then
        return valueText(value)
    end
    return valueText(name)
end

-- The renderer of one usage's values, or nil when its values are not shown.
function Renderer:valueRenderer(entry)
    local valueType = entry.value_type
    if type(valueType) ~= "table" then
        if attributeUsages[entry.usage] then
            return function(value) return self:attributeName(value) end
        end
        return valueText
    end
    if valueType.type == "enum" then
        return function(value) return self:enumName(valueType.id, value) end
    end
    return nil
end

function Renderer:usage(entry)
    local item = { type = "usage", key = self:term(entry.usage) }
    local render = self:valueRenderer(entry)
    local value = entry.value
    if render ~= nil and value ~= nil then
        if isArray(value) then
            local texts = {}
            for i, element in ipairs(value) do
                texts[i] = render(element)
            end
            item.value = texts
        else
            item.value = render(value)
        end
    end
    return item
end

function Renderer:item(entry)
    local kind = entry.type
    if kind == "usage" then
        return self:usage(entry)
    elseif kind == "elaboration" or kind == "header" then
        return { type = kind, value = self:term(entry.usage) }
    elseif kind == "empty" then
        return { type = "empty" }
    end
    return nil
end

-- json1 items, written here since an empty Lua table would encode as an object.
local function encodeItem(item)
    local members = { '"type":' .. cjson.encode(item.type) }
    if item.key ~= nil then
        members[#members + 1] = '"key":' .. cjson.encode(item.key)
    end
    if type(item.value) == "table" then
        local elements = {}
        for i, element in ipairs(item.value) do
            elements[i] = cjson.encode(element)
        end
        members[#members + 1] = '"value":[' .. table.concat(elements, ",") .. "]"
    elseif item.value ~= nil then
        members[#members + 1] = '"value":' .. cjson.encode(item.value)
    end
    return "{" .. table.concat(members, ",") .. "}"
end

local function encodeItems(items)
    local encoded = {}
    for i, item in ipairs(items) do
        encoded[i] = encodeItem(item)
    end
    return "[" .. table.concat(encoded, ",") .. "]"
end

local function debugItems(details, internalError)
    local items = {}
    local function add(key, value)
        items[#items + 1] = { type = "usage", key = key, value = value }
    end
    if details.component ~= nil then
        add("Component", valueText(details.component))
    end
    if details.file ~= nil then
        add("File", valueText(details.file))
    end
    if details.line ~= nil then
        add("Line", valueText(details.line))
    end
    if internalError ~= "" then
        add("internal_error_string", internalError)
    end
    details.translator_info = nil
    details.component = nil
    details.file = nil
    details.line = nil
    add("rest_of_input_json", cjson.encode(details))
    return items
end

-- Lua CJSON refuses a whole text for one escape that names no character: a \u escape of a lone
-- surrogate, of digits that are not hexadecimal or cut short, or an unknown letter. One such
-- value must not cost the others, so its backslash is escaped and the value shows the escape
-- as it was written.
local simpleEscapes = {
    ['"'] = true, ["\\"] = true, ["/"] = true, b = true, f = true, n = true, r = true, t = true,
}

local function codeUnit(text, position)
    local digits = string.match(text, "^%x%x%x%x", position)
    return digits and tonumber(digits, 16)
end

-- The length of the well-formed escape whose backslash is at position, or nil.
local function escapeLength(text, position)
    local letter = string.sub(text, position + 1, position + 1)
    if simpleEscapes[letter] then
        return 2
    end
    local unit = letter == "u" and codeUnit(text, position + 2)
    if not unit or (unit >= 0xDC00 and unit <= 0xDFFF) then
        return nil
    end
    if unit < 0xD800 or unit > 0xDBFF then
        return 6
    end
    -- A high surrogate names a character only with a low one after it.
    local low = string.sub(text, position + 6, position + 7) == "\\u"
        and codeUnit(text, position + 8)
    if not low or low < 0xDC00 or low > 0xDFFF then
        return nil
    end
    return 12
end

local function keepMalformedEscapes(text)
    local parts = {}
    local from = 1
    local position = string.find(text, "\\", 1, true)
    while position ~= nil do
        local length = escapeLength(text, position)
        if length == nil then
            parts[#parts + 1] = string.sub(text, from, position) .. "\\"
            from = position + 1
            length = 1
        end
        position = string.find(text, "\\", position + length, true)
    end
    parts[#parts + 1] = string.sub(text, from)
    return table.concat(parts)
end

-- The decoded details; a text that is broken beyond its escapes raises Lua CJSON's error.
local function decodeDetails(errjson)
    local ok, details = pcall(cjson.decode, errjson)
    if ok then
        return details
    end
    local failure = details
    ok, details = pcall(cjson.decode, keepMalformedEscapes(errjson))
    if ok then
        return details
    end
    error(failure, 0)
end

function pqlator.getDynamicDesc(errjson, lang, ade, format)
    if format ~= kJson1 then
        return kFormatNotSupported
    end
    local details = decodeDetails(errjson)
    local lang3 = ThreeLetterLngStrings[lang + 1]
    if lang3 == nil then
        lang3 = "zzz"
        lang = 0
    end
    local attributes, internalError = loadAttributeTable(lang3, ade)
    local renderer = newRenderer(lang3, attributes)

    local items = {}
    local info = details.translator_info
    local orderedData = type(info) == "table" and info.ordered_data or nil
    if type(orderedData) == "table" then
        for _, entry in ipairs(orderedData) do
            local item = type(entry) == "table" and renderer:item(entry) or nil
            if item ~= nil then
                items[#items + 1] = item
            end
        end
    end
    return '{"dynamic":' .. encodeItems(items) .. ',"debug":'
        .. encodeItems(debugItems(details, internalError)) .. "}"
end

return pqlator
