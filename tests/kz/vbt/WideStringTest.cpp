/*
 * Checks the utility library's checked conversions and arithmetic, which throw OutOfRange when a
 * result does not fit its type, its WideString and Vector containers, UTF-8 decoding that follows
 * the process locale's character set, and IConv conversion between named character sets.
 * CharacterLocale switches LC_CTYPE for a scope, and text copies a WideString by its size for
 * comparison.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <functional>
#include <string>

#include "kz/vbt/Exceptions.h"
#include "kz/vbt/IConv.h"
#include "kz/vbt/NumericCast.h"
#include "kz/vbt/SafeInteger.h"
#include "kz/vbt/Vector.h"
#include "kz/vbt/WideString.h"

namespace {

using kz::vbt::Vector;
using kz::vbt::WideString;
using kz::vbt::exception::OutOfRange;

std::wstring text(const WideString& string) { return std::wstring(string.data(), string.size()); }

// Sets the character type of the process locale for a scope.
class CharacterLocale {
public:
    // Saves the current locale name before switching; a missing locale is reported as a test
    // failure, but the test goes on in the old locale.
    explicit CharacterLocale(const char* name) : saved_(std::setlocale(LC_CTYPE, nullptr)) {
        if (std::setlocale(LC_CTYPE, name) == nullptr) {
            ADD_FAILURE() << "no locale " << name;
        }
    }
    ~CharacterLocale() { std::setlocale(LC_CTYPE, saved_.c_str()); }

private:
    std::string saved_;
};

// For instance, 0xFFFF times 0x10001 is exactly 0xFFFFFFFF and fits, while 0x10000 squared is 2^32
// and does not; a cast of -7 keeps its sign and is only negated afterwards.
TEST(CheckedIntegers, RefuseWhatDoesNotFit) {
    const struct {
        const char* what;
        std::function<uint64_t()> operation;
        bool fits;
        uint64_t result;
    } cases[] = {
        {"largest 32-bit count", [] { return kz::vbt::numericCast<uint32_t>(uint64_t{0xFFFFFFFF}); },
         true, 0xFFFFFFFF},
        {"count beyond 32 bits", [] { return kz::vbt::numericCast<uint32_t>(uint64_t{1} << 32); },
         false, 0},
        {"negative to unsigned", [] { return kz::vbt::numericCast<uint32_t>(int64_t{-1}); }, false, 0},
        {"unsigned above signed", [] { return kz::vbt::numericCast<int32_t>(0x80000000u); }, false, 0},
        {"negative stays negative",
         [] { return static_cast<uint64_t>(-kz::vbt::numericCast<int32_t>(int64_t{-7})); }, true, 7},
        {"one past the largest", [] { return kz::vbt::safeAdd<uint32_t>(0xFFFFFFFF, 1); }, false, 0},
        {"largest", [] { return kz::vbt::safeAdd<uint32_t>(0xFFFFFFFE, 1); }, true, 0xFFFFFFFF},
        {"product overflows", [] { return kz::vbt::safeMultiply<uint32_t>(0x10000, 0x10000); },
         false, 0},
        {"product fits", [] { return kz::vbt::safeMultiply<uint32_t>(0xFFFF, 0x10001); }, true,
         0xFFFFFFFF},
    };
    for (const auto& item : cases) {
        if (item.fits) {
            EXPECT_EQ(item.operation(), item.result) << item.what;
        } else {
            EXPECT_THROW(item.operation(), OutOfRange) << item.what;
        }
    }
}

TEST(WideString, KeepsATerminatorAfterItsCharacters) {
    const WideString none(nullptr);
    EXPECT_EQ(none.size(), 0u);
    EXPECT_STREQ(none.data(), L"");

    WideString original(L"PXI1Slot2");
    EXPECT_EQ(original.size(), 9u);
    EXPECT_EQ(original.data()[9], L'\0');
    const WideString copy(original);
    EXPECT_EQ(copy, original);
    const WideString moved(std::move(original));
    EXPECT_STREQ(moved.c_str(), L"PXI1Slot2");
    EXPECT_STREQ(original.data(), L"");  // NOLINT(bugprone-use-after-move): stays usable
    EXPECT_NE(moved, WideString(L"PXI1Slot"));
}

TEST(WideString, RefusesSizesBeyond32Bits) {
    // The count is refused before the text is read, so no text of that size is needed.
    for (const uint64_t count : {uint64_t{1} << 32, uint64_t{0xFFFFFFFF}, uint64_t{0x3FFFFFFF}}) {
        EXPECT_THROW(WideString(L"", count), OutOfRange) << count;
    }
    Vector<WideString> names;
    // One element more than 0xFFFFFFFF bytes can hold is refused.
    EXPECT_THROW(names.reserve(0xFFFFFFFFu / sizeof(WideString) + 1), OutOfRange);
}

TEST(WideString, VectorsOfNamesGrowAndCopy) {
    Vector<WideString> names;
    // Growing until the vector is full with at least 100 names makes the next push_back move the
    // elements to a new block.
    while (names.size() < 100 || names.size() != names.capacity()) {
        names.push_back(WideString(std::to_wstring(names.size()).c_str()));
    }
    const size_t full = names.size();
    names.push_back(names[0]);  // an element of the vector itself, as the block moves
    Vector<WideString> copy(names);
    // Shrinking the original after the copy shows that the copy holds its own elements.
    names.resize(3);
    ASSERT_EQ(copy.size(), full + 1);
    EXPECT_EQ(text(copy[42]), L"42");
    // The last element, pushed from names[0] during that move, kept the first element's text.
    EXPECT_EQ(text(copy.back()), L"0");
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(text(names[2]), L"2");
}

TEST(WideStringFromUtf8, DecodesTheLocaleCharacterSet) {
    {
        CharacterLocale locale("C.UTF-8");
        // Each multibyte sequence becomes one wide character, with the terminator right after.
        EXPECT_EQ(text(kz::vbt::WideStringFromUtf8("PXI1Slot2 \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80")),
                  L"PXI1Slot2 \u00e9\u20ac\U0001F600");
        // Bytes that do not form a whole sequence come out as question marks.
        EXPECT_EQ(text(kz::vbt::WideStringFromUtf8("a\xFF" "b\xE2\x82")), L"a?b??");
        const WideString decoded = kz::vbt::WideStringFromUtf8("\xC3\xA9");
        EXPECT_EQ(decoded.size(), 1u);
        EXPECT_EQ(decoded.data()[1], L'\0');
    }
    {
        CharacterLocale locale("C");
        // In the C locale each non-ASCII byte becomes a question mark, so the decoding follows the
        // locale rather than always reading UTF-8.
        EXPECT_EQ(text(kz::vbt::WideStringFromUtf8("x\xC3\xA9")), L"x??");
    }
    // A null pointer and an empty text both give an empty string.
    EXPECT_EQ(kz::vbt::WideStringFromUtf8(nullptr).size(), 0u);
    EXPECT_STREQ(kz::vbt::WideStringFromUtf8("").data(), L"");
}

TEST(IConv, StopsAtTheEndOfTheOutputAndRefusesUnknownSets) {
    const std::string input = "abc\xC3\xA9";
    wchar_t out[3] = {};
    // The output holds 3 characters, so conversion stops after "abc" and reports the 3 it wrote.
    EXPECT_EQ(kz::vbt::IConv(input.data(), input.data() + input.size(), "UTF-8", out, out + 3,
                             "wchar_t"),
              3u);
    EXPECT_EQ(std::wstring(out, 3), L"abc");
    wchar_t wide[8] = {};
    // Read as ISO-8859-1, each byte is one character, so the two bytes after "abc" give two
    // characters, 5 in all; the target set's name is accepted in either letter case.
    EXPECT_EQ(kz::vbt::IConv(input.data(), input.data() + input.size(), "ISO-8859-1", wide,
                             wide + 8, "WCHAR_T"),
              5u);
    EXPECT_EQ(std::wstring(wide, 5), L"abc\u00c3\u00a9");
    EXPECT_THROW(kz::vbt::IConv(input.data(), input.data() + input.size(), "no-such-set", out,
                                out + 3, "wchar_t"),
                 kz::vbt::exception::InvalidLocale);
}

}  // namespace
