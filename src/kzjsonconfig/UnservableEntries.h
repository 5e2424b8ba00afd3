#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <cjson/cJSON.h>

namespace kzjsonconfig {

// A stored device entry whose token or alias no item can carry: bytes that are not UTF-8 (the
// service's wide text has no form for them), or a NUL, which cuts the text.
struct UnservableEntry {
    size_t index;        // position among the members of "devices"
    std::string name;    // the token as the file spells it, readable: "\xNN", "\u0000"
    std::string reason;  // what is wrong, in words
    bool holdsNul;       // the parsed text is cut, so writing it back would alter it
};

// Whether [text, text + length) is UTF-8 as Unicode has it (no overlong forms, surrogates or
// values above U+10FFFF).
bool isUtf8(const char* text, size_t length);

// The unservable members of `devices` (the "devices" object parsed from `text`), in order.
std::vector<UnservableEntry> findUnservableEntries(const std::string& text, const cJSON* devices);

}  // namespace kzjsonconfig
