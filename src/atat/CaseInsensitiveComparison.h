#pragma once

#include <cstdint>
#include <string>

#include "atat/Utf8CaseInsensitiveCompare.h"

namespace atat {

// Comparison policy of text ranges: caseless UTF-8 order, in which equality ignores letter case.
struct CaseInsensitiveComparison {
    static int32_t compare(const std::string& lhs, const std::string& rhs) {
        return utf8CaseInsensitiveCompare(lhs.data(), lhs.data() + lhs.size(), rhs.data(),
                                          rhs.data() + rhs.size());
    }

    static bool equal(const std::string& lhs, const std::string& rhs) {
        return compare(lhs, rhs) == 0;
    }

    // Strict weak order, for sorting and binary search.
    bool operator()(const std::string& lhs, const std::string& rhs) const {
        return compare(lhs, rhs) < 0;
    }
};

}  // namespace atat
