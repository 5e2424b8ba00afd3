// The hexadecimal number at the start of a wide text, as the serial number is read.
#include <gtest/gtest.h>

#include <cstdint>

#include "kzslid/COMString.h"
#include "support/OwnedStatus.h"
#include "support/RaisedError.h"

namespace {

TEST(HexadecimalNumberOf, ReadsTheLeadingDigitsWithinThirtyTwoBits) {
    struct Case {
        const wchar_t* text;
        uint32_t value;
        bool found;
    };
    const Case cases[] = {
        {L"1A2B", 0x1A2B, true},
        {L" \t1a2b", 0x1A2B, true},  // leading white space is skipped
        {L"1A2B-rest", 0x1A2B, true},
        {L"FFFFFFFF", 0xFFFFFFFF, true},
        {L"00000000FFFFFFFF", 0xFFFFFFFF, true},  // leading zeros do not count against the width
        {L"", 0, true},
        // Too wide for 32 bits, a sign or no digit at the start: no number.
        {L"100000000", 0, false},
        {L"123456789ABCDEF0123", 0, false},
        {L"-1", 0, false},
        {L"+1A", 0, false},
        {L"zz", 0, false},
        {L"   ", 0, false},
    };
    for (const Case& c : cases) {
        kztest::OwnedStatus status;
        EXPECT_EQ(kzslid::hexadecimalNumberOf(c.text, status), c.value) << c.text;
        if (c.found) {
            EXPECT_EQ(status.code, 0) << c.text;
        } else {
            EXPECT_EQ(status.code, -52003) << c.text;
            EXPECT_EQ(kztest::describe(status.code, status.json).orderedData,
                      R"([{"type":"elaboration","usage":"Integer not found in string!"}])")
                << c.text;
        }
    }
}

}  // namespace
