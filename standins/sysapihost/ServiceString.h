#pragma once

#include <stdexcept>
#include <string>

namespace sysapihost {

// Thrown when a string handed out by the expert does not have the service's layout.
struct BadStringLayout : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Frees a string the expert handed out: its block starts 4 bytes before the characters, so
// a string made any other way does not survive this under the sanitizers. Null is ignored.
void freeServiceString(wchar_t* text);

// A new string in the service's layout: a 32-bit length, the characters, a 32-bit zero; the
// pointer points at the first character. Null when memory runs out.
wchar_t* makeServiceString(const std::wstring& text);

// Takes over and frees a string the expert handed out and gives its text in UTF-8; null is "".
// Throws BadStringLayout when the length prefix disagrees with the terminator.
std::string takeServiceString(wchar_t* text);

// Frees a string the expert handed out at the end of a scope.
class ServiceString {
public:
    ServiceString() = default;
    ServiceString(const ServiceString&) = delete;
    ServiceString& operator=(const ServiceString&) = delete;
    ~ServiceString() { freeServiceString(text_); }

    wchar_t** out() {
        freeServiceString(text_);
        text_ = nullptr;
        return &text_;
    }
    const wchar_t* get() const { return text_; }
    // The text in UTF-8, checking the layout as takeServiceString does.
    std::string text() const;

private:
    wchar_t* text_ = nullptr;
};

}  // namespace sysapihost
