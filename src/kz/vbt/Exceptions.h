#pragma once

#include <cstdint>
#include <exception>

namespace kz {
namespace vbt {
namespace exception {

// Base of the library's exceptions: the throw site and a fixed code per class. Throw sites
// pass fixed line numbers rather than __LINE__, so that a class and line name one failure in
// every build of the library.
class Exception : public std::exception {
public:
    Exception(int32_t line, const char* file) : line_(line), file_(file) {}

    const char* what() const noexcept override { return "unspecified exception"; }
    virtual uint32_t code() const noexcept { return 0xFFFFFFFFu; }

    int32_t line() const noexcept { return line_; }
    const char* file() const noexcept { return file_; }

private:
    int32_t line_;
    const char* file_;
};

#define KZ_VBT_EXCEPTION(Name, codeValue, text)                              \
    class Name : public Exception {                                          \
    public:                                                                  \
        using Exception::Exception;                                          \
        const char* what() const noexcept override { return text; }          \
        uint32_t code() const noexcept override { return codeValue; }        \
    };

KZ_VBT_EXCEPTION(OutOfRange, 0x8ABC7007u, "Out of range")
KZ_VBT_EXCEPTION(InvalidArgument, 0x8ABC700Fu, "Invalid argument(s)")
KZ_VBT_EXCEPTION(BufferOverflow, 0x8ABC7017u, "Buffer overflowed")
KZ_VBT_EXCEPTION(InvalidLocale, 0x8ABC7024u, "Invalid locale")
KZ_VBT_EXCEPTION(InvalidSequence, 0x8ABC7030u, "Invalid UTF8 encoding sequence")
KZ_VBT_EXCEPTION(BadGuidString, 0x8ABC7032u, "Badly formatted Guid string.")

#undef KZ_VBT_EXCEPTION

}  // namespace exception
}  // namespace vbt
}  // namespace kz
