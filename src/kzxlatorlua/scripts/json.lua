-- json: the JSON functions that the message scripts use, over Lua CJSON.
local cjson = require "cjson"

return {
    decode = cjson.decode,
    encode = cjson.encode,
    null = cjson.null,
}
