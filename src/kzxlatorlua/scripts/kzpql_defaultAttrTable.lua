-- kzpql_defaultAttrTable: the attribute table used when a driver supplies none; it names no
-- attribute, so attributes are shown by their number.
local kzpql_defaultAttrTable = { encoding = "utf-8" }

function kzpql_defaultAttrTable.getAttribute(id)
    return nil
end

return kzpql_defaultAttrTable
