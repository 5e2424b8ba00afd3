#pragma once

#include <cstdint>
#include <cwchar>
#include <string>

#include "kz/vbt/NumericCast.h"
#include "kz/vbt/SafeInteger.h"
#include "kz/vbt/Vector.h"

namespace kz {
namespace vbt {

// A string of `Char` that always keeps one zero element after its last character, so that its
// data is also a null-terminated string. `Narrow` is the multibyte form it converts from.
template <class Char, class Narrow, class Unit>
class StringBase {
public:
    using value_type = Char;
    using size_type = size_t;

    StringBase() : StringBase(nullptr, 0) {}
    // A null text counts as empty.
    explicit StringBase(const Char* text)
        : StringBase(text, text != nullptr ? std::char_traits<Char>::length(text) : 0) {}
    StringBase(const Char* text, size_t count) {
        units_.reserve(withTerminator(count));
        for (size_t i = 0; i < count; ++i) {
            units_.push_back(text[i]);
        }
        units_.push_back(Char());
    }
    // Takes over units that end with the terminator.
    explicit StringBase(Vector<Unit>&& terminated) noexcept : units_(std::move(terminated)) {}

    // The count does not include the terminator.
    size_t size() const noexcept { return units_.empty() ? 0 : units_.size() - 1; }
    bool empty() const noexcept { return size() == 0; }
    // Never null, also after a move.
    const Char* data() const noexcept { return units_.empty() ? emptyText() : units_.data(); }
    const Char* c_str() const noexcept { return data(); }
    const Char* begin() const noexcept { return data(); }
    const Char* end() const noexcept { return data() + size(); }
    const Char& operator[](size_t index) const noexcept { return data()[index]; }

    friend bool operator==(const StringBase& left, const StringBase& right) {
        return left.size() == right.size() &&
               std::char_traits<Char>::compare(left.data(), right.data(), left.size()) == 0;
    }
    friend bool operator!=(const StringBase& left, const StringBase& right) {
        return !(left == right);
    }

    // Elements for `count` characters and the terminator: OutOfRange when the count or the
    // byte size does not fit 32 bits.
    static size_t withTerminator(size_t count) {
        return safeAdd<uint32_t>(numericCast<uint32_t>(count), 1u);
    }

private:
    static const Char* emptyText() noexcept {
        static const Char empty = Char();
        return &empty;
    }

    Vector<Unit> units_;
};

using WideString = StringBase<wchar_t, char, wchar_t>;

// The null-terminated multibyte text in the process locale's character set as a wide string
// (a UTF-8 locale decodes UTF-8); null or "" gives an empty string. A byte that the character
// set refuses becomes "?".
WideString WideStringFromUtf8(const char* text);

}  // namespace vbt
}  // namespace kz
