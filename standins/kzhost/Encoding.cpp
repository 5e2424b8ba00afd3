// The stand-in host's choice of system encoding, and conversions through iconv.
#include <iconv.h>

#include <cerrno>
#include <mutex>

#include "kzhost/StandinHost.h"

namespace kzhost {

namespace {

struct Encoding {
    std::mutex mutex;
    std::string name;  // empty: Latin-1, with '?' for characters beyond it
};

Encoding& encoding() {
    static Encoding* instance = new Encoding();  // outlives every static destructor
    return *instance;
}

}  // namespace

// Destruction clears the name instead of restoring an earlier one, so SystemEncoding objects do
// not nest: when an inner one ends, the encoding is Latin-1 again even while an outer one still
// lives.
SystemEncoding::SystemEncoding(const std::string& name) {
    Encoding& e = encoding();
    std::lock_guard<std::mutex> lock(e.mutex);
    e.name = name;
}

SystemEncoding::~SystemEncoding() {
    Encoding& e = encoding();
    std::lock_guard<std::mutex> lock(e.mutex);
    e.name.clear();
}

std::string systemEncoding() {
    Encoding& e = encoding();
    std::lock_guard<std::mutex> lock(e.mutex);
    return e.name;
}

// Opens a fresh iconv descriptor for each call and closes it before returning, so no conversion
// state carries over between calls.
bool convertText(const std::string& from, const std::string& to, const std::string& text,
                 std::string& out) {
    const iconv_t descriptor = iconv_open(to.c_str(), from.c_str());
    if (descriptor == reinterpret_cast<iconv_t>(-1)) {
        return false;
    }
    // iconv takes a non-const char**, so the input is copied into a writable string.
    std::string input = text;
    // Allows four output bytes per input byte plus 16. A 3-byte text gets 28 bytes. A conversion
    // that needs more runs out of room, which the check below treats as failure.
    std::string output(text.size() * 4 + 16, '\0');
    char* in = input.data();
    size_t inLeft = input.size();
    char* result = output.data();
    size_t outLeft = output.size();
    const size_t converted = iconv(descriptor, &in, &inLeft, &result, &outLeft);
    iconv_close(descriptor);
    // An iconv error (an invalid, incomplete or unconvertible sequence, or a full buffer) or any
    // unconsumed input returns false and leaves out unchanged.
    if (converted == static_cast<size_t>(-1) || inLeft != 0) {
        return false;
    }
    out.assign(output.data(), output.size() - outLeft);
    return true;
}

}  // namespace kzhost
