-- kzpql_utilities: conversions between three-letter and long language names.
local kzpql_utilities = {}

local longNames = {
    eng = "English",
    jpn = "Japanese",
    chs = "ChineseS",
    fra = "French",
    deu = "German",
    kor = "Korean",
    zzz = "Zzzzzzz",  -- test language
}

local shortNames = {}
for short, long in pairs(longNames) do
    if short ~= "zzz" then
        shortNames[long] = short
    end
end

-- The long name of a three-letter name; nil for any other text.
function kzpql_utilities.convertLangShortToLong(short)
    return longNames[short]
end

-- The three-letter name of a long name; nil for any other text.
function kzpql_utilities.convertLangLongToShort(long)
    return shortNames[long]
end

return kzpql_utilities
