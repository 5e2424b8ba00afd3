// Build-time tool: compiles one message script into a Lua 5.1 binary chunk, so that a translator
// state loads its scripts without parsing them.
//   kzxlatorlua_compile <script.lua> <chunk name> <output>
// The chunk name is kept in the binary chunk with all line information, so that errors and
// tracebacks name the script and its lines as they would for the text.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <lua.hpp>

namespace {

struct StateCloser {
    void operator()(lua_State* L) const { lua_close(L); }
};

int appendChunk(lua_State* /*L*/, const void* bytes, size_t size, void* chunk) {
    static_cast<std::string*>(chunk)->append(static_cast<const char*>(bytes), size);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <script.lua> <chunk name> <output>\n", argv[0]);
        return 2;
    }
    std::ifstream input(argv[1], std::ios::binary);
    if (!input.is_open()) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    const std::string source((std::istreambuf_iterator<char>(input)),
                             std::istreambuf_iterator<char>());
    const std::unique_ptr<lua_State, StateCloser> state(luaL_newstate());
    lua_State* L = state.get();
    if (L == nullptr) {
        std::fprintf(stderr, "%s: cannot create a Lua state\n", argv[0]);
        return 1;
    }
    if (luaL_loadbuffer(L, source.data(), source.size(), argv[2]) != 0) {
        std::fprintf(stderr, "%s: %s\n", argv[1], lua_tostring(L, -1));
        return 1;
    }
    std::string chunk;
    if (lua_dump(L, &appendChunk, &chunk) != 0) {
        std::fprintf(stderr, "%s: cannot dump %s\n", argv[0], argv[1]);
        return 1;
    }
    std::ofstream output(argv[3], std::ios::binary | std::ios::trunc);
    output.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    output.close();
    if (!output) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[3]);
        std::remove(argv[3]);
        return 1;
    }
    return 0;
}
