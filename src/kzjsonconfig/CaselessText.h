#pragma once

#include <string>

namespace kzjsonconfig {

// Three-way comparison of two UTF-8 texts after full Unicode case folding (so "Straße" equals
// "STRASSE"); byte-equal texts compare equal without folding. Bytes that are not UTF-8 are
// compared as they are.
int utf8CaseInsensitiveCompare(const char* lhsBegin, const char* lhsEnd, const char* rhsBegin,
                               const char* rhsEnd);

inline bool equalsIgnoringCase(const std::string& lhs, const std::string& rhs) {
    return utf8CaseInsensitiveCompare(lhs.data(), lhs.data() + lhs.size(), rhs.data(),
                                      rhs.data() + rhs.size()) == 0;
}

}  // namespace kzjsonconfig
