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

-- A common-terms table over texts (term -> text): encoding "utf-8", getString(key) giving the
-- text or nil, and tprint, a debugging printer of a table (the texts when none is given).
function kzpql_utilities.termsTable(texts)
    local terms = { encoding = "utf-8" }

    function terms.getString(key)
        return texts[key]
    end

    function terms.tprint(tbl, indent)
        tbl = tbl or texts
        indent = indent or 0
        for key, value in pairs(tbl) do
            local line = string.rep("  ", indent) .. tostring(key) .. ": "
            if type(value) == "table" then
                print(line)
                terms.tprint(value, indent + 1)
            else
                print(line .. tostring(value))
            end
        end
    end

    return terms
end

return kzpql_utilities
