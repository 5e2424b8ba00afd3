#include "atat/Utf8CaseInsensitiveCompare.h"

#include <cstddef>
#include <cstring>

#include "atat/CaseFold.h"

namespace atat {

namespace {

// One side of a comparison: a cursor into its bytes and the folded code points of the character
// last decoded.
class FoldedSequence {
public:
    FoldedSequence(const char* begin, const char* end) : cursor_(begin), end_(end) { fill(); }

    bool exhausted() const { return count_ == 0; }
    uint32_t current() const { return folded_[position_]; }

    void advance() {
        if (++position_ == count_) {
            fill();
        }
    }

private:
    void fill() {
        position_ = 0;
        count_ = cursor_ < end_ ? unicodeCaseFold(decodeUtf8CodePoint(&cursor_, end_), folded_) : 0;
    }

    const char* cursor_;
    const char* end_;
    uint32_t folded_[kMaxFoldLength] = {};
    size_t count_ = 0;
    size_t position_ = 0;
};

// The full folding of both sides, code point by code point. Kept out of the ASCII comparison,
// which then needs no room for the folded sequences.
int32_t compareFolded(const char* lhsBegin, const char* lhsEnd, const char* rhsBegin,
                      const char* rhsEnd) {
    FoldedSequence lhs(lhsBegin, lhsEnd);
    FoldedSequence rhs(rhsBegin, rhsEnd);
    for (;;) {
        if (lhs.exhausted()) {
            return rhs.exhausted() ? 0 : -1;
        }
        if (rhs.exhausted()) {
            return 1;
        }
        if (lhs.current() != rhs.current()) {
            return lhs.current() < rhs.current() ? -1 : 1;
        }
        lhs.advance();
        rhs.advance();
    }
}

uint32_t continuation(const unsigned char* bytes, size_t index) {
    return bytes[index] & 0x3Fu;
}

}  // namespace

uint32_t decodeUtf8CodePoint(const char** cursor, const char* end) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(*cursor);
    const auto available = static_cast<size_t>(end - *cursor);
    const uint32_t lead = bytes[0];

    size_t length = 1;
    uint32_t codePoint = lead;
    if (lead >= 0xC0 && lead <= 0xDF && available >= 2) {
        length = 2;
        codePoint = (lead & 0x1Fu) << 6 | continuation(bytes, 1);
    } else if (lead >= 0xE0 && lead <= 0xEF && available >= 3) {
        length = 3;
        codePoint = (lead & 0x0Fu) << 12 | continuation(bytes, 1) << 6 | continuation(bytes, 2);
    } else if (lead >= 0xF0 && lead <= 0xF7 && available >= 4) {
        length = 4;
        codePoint = (lead & 0x07u) << 18 | continuation(bytes, 1) << 12 |
                    continuation(bytes, 2) << 6 | continuation(bytes, 3);
    }
    *cursor += length;
    return codePoint;
}

int32_t utf8CaseInsensitiveCompare(const char* lhsBegin, const char* lhsEnd, const char* rhsBegin,
                                   const char* rhsEnd) {
    // ASCII runs fold one byte to one letter (A-Z to a-z only), so they are compared without
    // decoding, and equal bytes without folding; the first non-ASCII byte on either side hands
    // the rest to the full folding.
    while (lhsBegin != lhsEnd && rhsBegin != rhsEnd) {
        const auto left = static_cast<unsigned char>(*lhsBegin);
        const auto right = static_cast<unsigned char>(*rhsBegin);
        if (left >= 0x80 || right >= 0x80) {
            break;
        }
        if (left != right) {
            const unsigned char foldedLeft =
                left >= 'A' && left <= 'Z' ? left + ('a' - 'A') : left;
            const unsigned char foldedRight =
                right >= 'A' && right <= 'Z' ? right + ('a' - 'A') : right;
            if (foldedLeft != foldedRight) {
                return foldedLeft < foldedRight ? -1 : 1;
            }
        }
        ++lhsBegin;
        ++rhsBegin;
    }
    // A side that ended within the ASCII run comes first; every character folds to at least one
    // code point, so the other side's rest needs no decoding.
    if (lhsBegin == lhsEnd || rhsBegin == rhsEnd) {
        return lhsBegin != lhsEnd ? 1 : (rhsBegin != rhsEnd ? -1 : 0);
    }
    // Identical rests need no decoding either.
    const auto lhsLength = static_cast<size_t>(lhsEnd - lhsBegin);
    if (lhsLength == static_cast<size_t>(rhsEnd - rhsBegin) &&
        std::memcmp(lhsBegin, rhsBegin, lhsLength) == 0) {
        return 0;
    }
    return compareFolded(lhsBegin, lhsEnd, rhsBegin, rhsEnd);
}

}  // namespace atat
