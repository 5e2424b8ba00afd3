/*
 * Implements loadPrivateScript. load resolves the path and refuses it unless its directory is
 * private. It then opens the file without following links, and judges the open file's type, owner,
 * mode and size through fstat. Finally it reads the file whole and compiles it with
 * luaL_loadbuffer. The Verdict it returns picks what the Lua function hands back: the chunk, nil
 * and a message, or a raised error. Reason carries the refusal text from load into that message.
 */
#include "kzxlatorlua/PrivateScript.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "kzxlatorlua/PrivateDirectory.h"
#include "kzxlatorlua/TextChunks.h"

namespace kzxlatorlua {
namespace {

// Larger files are no message scripts.
constexpr off_t kLargestScript = 16 * 1024 * 1024;

// kRefused is returned only after reason is filled, while kFailed leaves Lua's compile message on
// the stack.
enum class Verdict { kLoaded, kMissing, kRefused, kFailed };

using Reason = char[192];

struct FreeText {
    void operator()(char* text) const { std::free(text); }
};

// Closes the descriptor on every return from load; a negative value from a failed open is never
// closed.
class Descriptor {
public:
    explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
    }
    int get() const { return descriptor_; }

private:
    int descriptor_;
};

Verdict refuse(Reason& reason, const char* why) {
    std::snprintf(reason, sizeof reason, "%s", why);
    return Verdict::kRefused;
}

Verdict refuseErrno(Reason& reason, const char* what, int error) {
    std::snprintf(reason, sizeof reason, "%s: %s", what, std::strerror(error));
    return Verdict::kRefused;
}

// Retries reads cut short by a signal, and fails once the content passes kLargestScript, even if
// the file grew after fstat reported its size.
bool readAll(int descriptor, std::string& content) {
    char buffer[8192];
    for (;;) {
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count == 0) {
            return true;
        }
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        content.append(buffer, static_cast<size_t>(count));
        if (content.size() > static_cast<size_t>(kLargestScript)) {
            return false;
        }
    }
}

// The checks and the compilation, with every C++ object inside: luaL_loadbuffer reports its
// failures through its result (the message on the stack) and never jumps out of here.
Verdict load(lua_State* L, const char* path, Reason& reason) noexcept {
    try {
        const std::unique_ptr<char, FreeText> resolved(::realpath(path, nullptr));
        if (!resolved) {
            // realpath sets ENOENT or ENOTDIR when a component does not exist, so such a file
            // counts as missing, not refused.
            if (errno == ENOENT || errno == ENOTDIR) {
                return Verdict::kMissing;
            }
            return refuseErrno(reason, "cannot resolve its path", errno);
        }
        const std::string file = resolved.get();
        const size_t slash = file.rfind('/');
        // A file at the root, such as "/x", has its slash at 0, so its directory is "/".
        const std::string directory = slash == 0 ? std::string("/") : file.substr(0, slash);
        std::string privateDirectory;
        if (!isPrivateDirectory(directory.c_str(), privateDirectory)) {
            return refuse(reason, "other users can change its directory");
        }
        // O_NOFOLLOW refuses a last component that became a link after realpath. O_NONBLOCK keeps
        // opening a FIFO from waiting for a writer; the S_ISREG check then refuses it.
        const Descriptor descriptor(
            ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (descriptor.get() < 0) {
            return refuseErrno(reason, "cannot open it", errno);
        }
        struct stat info {};
        if (::fstat(descriptor.get(), &info) != 0) {
            return refuseErrno(reason, "cannot read its owner and mode", errno);
        }
        if (!S_ISREG(info.st_mode)) {
            return refuse(reason, "not a regular file");
        }
        if (info.st_uid != 0 && info.st_uid != ::geteuid()) {
            return refuse(reason, "owned by another user");
        }
        if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
            return refuse(reason, "writable by its group or others");
        }
        if (info.st_size > kLargestScript) {
            return refuse(reason, "too large");
        }
        std::string content;
        if (!readAll(descriptor.get(), content)) {
            return refuse(reason, "cannot read it");
        }
        if (isCompiledChunk(content.data(), content.size())) {
            return refuse(reason, kCompiledChunkRefusal);
        }
        // The '@' prefix makes Lua treat the chunk name as a file name in errors and tracebacks.
        const std::string chunkName = "@" + file;
        if (luaL_loadbuffer(L, content.data(), content.size(), chunkName.c_str()) != 0) {
            return Verdict::kFailed;
        }
        return Verdict::kLoaded;
    } catch (...) {
        return refuse(reason, "out of memory");
    }
}

}  // namespace

int loadPrivateScript(lua_State* L) {
    const char* path = luaL_checkstring(L, 1);
    Reason reason = {};
    switch (load(L, path, reason)) {
        case Verdict::kLoaded:
            return 1;
        case Verdict::kMissing:
            lua_pushnil(L);
            lua_pushfstring(L, "no file '%s'", path);
            return 2;
        case Verdict::kRefused:
            lua_pushnil(L);
            lua_pushfstring(L, "refused file '%s': %s", path, reason);
            return 2;
        case Verdict::kFailed:
            break;
    }
    // Only kFailed reaches here, with luaL_loadbuffer's compile message on top of the stack.
    return luaL_error(L, "error loading file '%s':\n\t%s", path, lua_tostring(L, -1));
}

}  // namespace kzxlatorlua
