#include "kzxlatorlua/TextChunks.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

// No C++ object with a destructor here: the functions may raise Lua errors.
namespace kzxlatorlua {
namespace {

// Feeds a file to lua_load as luaL_loadfile does (a first line starting with '#' is skipped,
// its line feed kept for the line numbers), but ends the chunk at once when it would start
// with Lua's signature, so that no precompiled code is ever read.
struct TextReader {
    FILE* file;
    bool started;
    bool compiled;
    bool lineFeedPending;
    char buffer[BUFSIZ];
};

const char* readText(lua_State*, void* data, size_t* size) {
    auto* reader = static_cast<TextReader*>(data);
    *size = 0;
    if (reader->compiled) {
        return nullptr;  // Lua may ask again after the end
    }
    if (!reader->started) {
        reader->started = true;
        int c = std::getc(reader->file);
        if (c == '#') {
            while ((c = std::getc(reader->file)) != EOF && c != '\n') {
            }
            reader->lineFeedPending = c == '\n';
            if (c == '\n') {
                c = std::getc(reader->file);
            }
        }
        if (c == LUA_SIGNATURE[0]) {
            reader->compiled = true;
            return nullptr;
        }
        if (c != EOF) {
            std::ungetc(c, reader->file);
        }
    }
    if (reader->lineFeedPending) {
        reader->lineFeedPending = false;
        *size = 1;
        return "\n";
    }
    if (std::feof(reader->file) != 0) {
        return nullptr;
    }
    *size = std::fread(reader->buffer, 1, sizeof reader->buffer, reader->file);
    return *size > 0 ? reader->buffer : nullptr;
}

// Leaves the loaded function, or nil and a message, on the stack; returns 0 when loaded.
int loadText(lua_State* L, const char* name) {
    const int nameIndex = lua_gettop(L) + 1;
    if (name == nullptr) {
        lua_pushliteral(L, "=stdin");
    } else {
        lua_pushfstring(L, "@%s", name);
    }
    TextReader reader{};
    reader.file = name == nullptr ? stdin : std::fopen(name, "r");
    if (reader.file == nullptr) {
        const int error = errno;
        lua_pushnil(L);
        lua_pushfstring(L, "cannot open %s: %s", name, std::strerror(error));
        lua_remove(L, nameIndex);
        return 1;
    }
    const int status = lua_load(L, &readText, &reader, lua_tostring(L, nameIndex));
    const bool failedToRead = std::ferror(reader.file) != 0;
    if (name != nullptr) {
        std::fclose(reader.file);
    }
    lua_remove(L, nameIndex);
    if (status != 0 && !reader.compiled) {
        lua_pushnil(L);
        lua_insert(L, -2);
        return status;
    }
    if (reader.compiled || failedToRead) {
        const char* shownName = name != nullptr ? name : "stdin";
        lua_pop(L, 1);
        lua_pushnil(L);
        if (reader.compiled) {
            lua_pushfstring(L, "refused file '%s': %s", shownName, kCompiledChunkRefusal);
        } else {
            lua_pushfstring(L, "cannot read %s", shownName);
        }
        return 1;
    }
    return 0;
}

}  // namespace

bool isCompiledChunk(const char* chunk, size_t size) {
    return size > 0 && chunk[0] == LUA_SIGNATURE[0];
}

int loadTextFile(lua_State* L) {
    const char* name = luaL_optstring(L, 1, nullptr);
    if (loadText(L, name) != 0) {
        return 2;
    }
    return 1;
}

int doTextFile(lua_State* L) {
    const char* name = luaL_optstring(L, 1, nullptr);
    const int base = lua_gettop(L);
    if (loadText(L, name) != 0) {
        return lua_error(L);
    }
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - base;
}

}  // namespace kzxlatorlua
