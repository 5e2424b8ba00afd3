// Build tool: compiles one message script into a Lua 5.1 binary chunk, with its debug
// information, under the chunk name that the library gives it. The library embeds the chunk,
// so a translator's state loads it without parsing the script again.
//   kzxlatorlua_compile <chunk name> <script.lua> <output>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include <lua.hpp>

namespace {

int write(lua_State* /*L*/, const void* data, size_t size, void* output) {
    auto* file = static_cast<std::FILE*>(output);
    return std::fwrite(data, 1, size, file) == size ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <chunk name> <script.lua> <output>\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[2], std::ios::binary);
    const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[2]);
        return 1;
    }
    lua_State* L = luaL_newstate();
    if (L == nullptr) {
        return 1;
    }
    int result = 0;
    if (luaL_loadbuffer(L, source.data(), source.size(), argv[1]) != 0) {
        std::fprintf(stderr, "%s: %s\n", argv[2], lua_tostring(L, -1));
        result = 1;
    } else if (std::FILE* out = std::fopen(argv[3], "wb")) {
        const int dumped = lua_dump(L, &write, out);
        if (std::fclose(out) != 0 || dumped != 0) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[3]);
            result = 1;
        }
    } else {
        std::fprintf(stderr, "%s: cannot create %s\n", argv[0], argv[3]);
        result = 1;
    }
    lua_close(L);
    return result;
}
