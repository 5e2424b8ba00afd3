#pragma once

#include <string>
#include <unordered_set>
#include <vector>

namespace kzjsonconfig {

// Three-way comparison of two UTF-8 texts after full Unicode case folding (so "Straße" equals
// "STRASSE"); byte-equal texts compare equal without folding. Bytes that are not UTF-8 are
// compared as they are.
int utf8CaseInsensitiveCompare(const char* lhsBegin, const char* lhsEnd, const char* rhsBegin,
                               const char* rhsEnd);

// The full case folding of a UTF-8 text: two texts are equal ignoring case exactly when their
// foldings are equal.
std::string foldCase(const std::string& text);

inline bool equalsIgnoringCase(const std::string& lhs, const std::string& rhs) {
    return utf8CaseInsensitiveCompare(lhs.data(), lhs.data() + lhs.size(), rhs.data(),
                                      rhs.data() + rhs.size()) == 0;
}

// A set of names for repeated membership tests ignoring case; each name is folded once.
class CaselessNameSet {
public:
    explicit CaselessNameSet(const std::vector<std::string>& names);

    bool contains(const std::string& name) const { return folded_.count(foldCase(name)) != 0; }

private:
    std::unordered_set<std::string> folded_;
};

}  // namespace kzjsonconfig
