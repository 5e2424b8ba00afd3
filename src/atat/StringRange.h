#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "atat/Range.h"

namespace atat {

// Throws the refusal of a text that is not among the allowed values: kzerr::Exception with the
// given code, the requested text and every allowed value. With code 0 the thrown status holds
// no error.
[[noreturn]] void raiseTextNotAllowed(int32_t errorCode, const std::string& requested,
                                      const std::vector<std::string>& allowedValues);

// A set of allowed texts ordered and matched by the comparison policy. Coercion turns a request
// into the stored spelling of the value it matches. Filled once after construction, then only
// read, so any number of threads may coerce at the same time.
template <typename Comparison>
class StringRange : public Range<std::string> {
public:
    // errorCode: code of a refused text; 0 raises no error.
    explicit StringRange(int32_t errorCode) : errorCode_(errorCode) {}

    // Inserts each text, in order, at its sorted position. With unique, a text equal under the
    // comparison to one already present is skipped, so the first spelling stays.
    template <typename Iterator>
    void initValueSet(bool unique, Iterator first, Iterator last) {
        insertSorted(allowedValues_, unique, first, last);
    }

    // Texts that are accepted like allowed values but never listed in a refusal.
    template <typename Iterator>
    void initExtraValueSet(bool unique, Iterator first, Iterator last) {
        insertSorted(extraValues_, unique, first, last);
    }

    std::string coerce(const std::string& requested) const override {
        if (const std::string* match = find(allowedValues_, requested)) {
            return *match;
        }
        if (const std::string* match = find(extraValues_, requested)) {
            return *match;
        }
        raiseTextNotAllowed(errorCode_, requested, allowedValues_);
    }

    bool equal(const std::string& lhs, const std::string& rhs) const override {
        return Comparison::equal(lhs, rhs);
    }

    int32_t errorCode() const { return errorCode_; }
    const std::vector<std::string>& allowedValues() const { return allowedValues_; }
    const std::vector<std::string>& extraValues() const { return extraValues_; }

private:
    template <typename Iterator>
    static void insertSorted(std::vector<std::string>& values, bool unique, Iterator first,
                             Iterator last) {
        for (; first != last; ++first) {
            const std::string& text = *first;
            auto position = std::lower_bound(values.begin(), values.end(), text, Comparison());
            if (position != values.end() && Comparison::equal(*position, text)) {
                if (unique) {
                    continue;
                }
                // Equal texts keep their order of arrival.
                position = std::upper_bound(position, values.end(), text, Comparison());
            }
            values.insert(position, text);
        }
    }

    static const std::string* find(const std::vector<std::string>& values,
                                   const std::string& requested) {
        const auto position =
            std::lower_bound(values.begin(), values.end(), requested, Comparison());
        if (position == values.end() || Comparison::compare(*position, requested) > 0) {
            return nullptr;
        }
        return &*position;
    }

    int32_t errorCode_;
    std::vector<std::string> allowedValues_;
    std::vector<std::string> extraValues_;
};

}  // namespace atat
