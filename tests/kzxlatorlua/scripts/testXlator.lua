-- A translator module whose results a test chooses by the code it asks for.
local testXlator = {}

local results = {
    [1] = function() return {} end,
    [2] = function() return true end,
    [3] = function() return kzpql_unmapErrorCode("x") end,
    [4] = function(code) return kzpql_unmapErrorCode(code) end,
    -- The loaded modules, sorted, as names separated by spaces.
    [6] = function()
        local names = {}
        for name in pairs(package.loaded) do
            names[#names + 1] = name
        end
        table.sort(names)
        return table.concat(names, " ")
    end,
}

function testXlator.getStaticDesc(code, lang, ade)
    local result = results[code]
    return result and result(code) or nil
end

function testXlator.getDynamicDesc(json, lang, ade, format)
    return { json }
end

return testXlator
