#pragma once

#include <cstdint>
#include <string>

// Stand-in for the graphical programming host's string run time, for tests. It defines the four
// string functions that the libraries import weakly (LStrFromPtr, DSDisposeHandle,
// ConvertSystemStringToUTF8, ConvertUTF8StringToSystem) and the language probe's GetLangStr and
// PStrCmp; a test executable linked with it exports them, so the library's references bind to
// them when it loads and the probe finds them by name. The host's system encoding here is
// Latin-1 unless a test chooses another, so converted text differs from the UTF-8 bytes it came
// from wherever a character is outside ASCII. LStrFromPtr makes a new handle for a variable that holds none and fills the
// handle a variable holds in place (failing for one that is not live). Every handle made and
// freed is counted.
namespace kzhost {

// A host string: count bytes, not terminated.
struct Block {
    int32_t count;
    unsigned char bytes[1];
};
using Handle = Block**;

// The host functions a test can make fail.
enum class Call { lStrFromPtr, systemToUtf8, utf8ToSystem };

// The code the failing functions return.
inline constexpr int32_t kFailureCode = 1;

struct Counts {
    int64_t made = 0;
    // LStrFromPtr calls that filled the handle their variable already held, in place.
    int64_t refilled = 0;
    int64_t disposed = 0;
    // Disposals of a null handle or of one that is not live (freed twice, or never made).
    int64_t refused = 0;
};

Counts counts();
int64_t liveHandles();
// Whether the handle was made and not yet disposed.
bool isLive(Handle handle);

// While it lives, the call fails with kFailureCode and makes nothing, after it succeeded
// `successesFirst` times.
class FailingCall {
public:
    explicit FailingCall(Call call, int successesFirst = 0);
    ~FailingCall();
    FailingCall(const FailingCall&) = delete;
    FailingCall& operator=(const FailingCall&) = delete;

private:
    Call call_;
};

// A host string holding these bytes unchanged (a test's own handle, counted like the host's).
Handle makeString(const std::string& bytes);
// The bytes of a handle; a null handle reads as empty.
std::string bytesOf(Handle handle);
// Frees a handle as DSDisposeHandle does; false when it was refused.
bool dispose(Handle handle);

// The interface language that GetLangStr reports ("English" until a test sets another).
void setInterfaceLanguage(const std::string& name);

// The host's encoding of UTF-8 text: Latin-1, with '?' for characters beyond it. False for a
// text that is not UTF-8.
bool utf8ToLatin1(const std::string& utf8, std::string& latin1);
std::string latin1ToUtf8(const std::string& latin1);

// While it lives, the host's system encoding is the iconv encoding named (such as "SHIFT_JIS")
// instead of Latin-1: ConvertUTF8StringToSystem then fails for a text holding a character that
// the encoding cannot represent, as a real host does, and ConvertSystemStringToUTF8 decodes it.
class SystemEncoding {
public:
    explicit SystemEncoding(const std::string& name);
    ~SystemEncoding();
    SystemEncoding(const SystemEncoding&) = delete;
    SystemEncoding& operator=(const SystemEncoding&) = delete;
};

// The encoding a SystemEncoding chose; empty for Latin-1.
std::string systemEncoding();

// Converts between encodings with iconv; false when a character cannot be converted.
bool convertText(const std::string& from, const std::string& to, const std::string& text,
                 std::string& out);

}  // namespace kzhost
