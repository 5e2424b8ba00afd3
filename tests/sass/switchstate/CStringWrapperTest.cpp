/*
 * Checks the wrapper that treats a caller's char array of a given capacity as a NUL-terminated
 * string. Construction refuses a null array, a zero capacity and a missing NUL within the
 * capacity, while set writes into that same array in place and refuses input that does not fit.
 * Each refusal is caught through kztest::raisedBy, and the test compares its code, constant name
 * and the single comment entry in its ordered data.
 */
#include "sass/switchstate/CStringWrapper.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "sass/switchstate/SwitchStateErrors.h"
#include "sass/utility/ErrorCodes.h"
#include "support/RaisedError.h"

namespace sass {
namespace {

TEST(CStringWrapperTest, ConstructionNeedsANulWithinTheCapacity) {
    std::vector<char> noNul(32, 'x');
    std::vector<char> nulAtEnd(32, 'x');
    // Only the last byte is NUL, so this array is valid at capacity 32 and malformed at capacity
    // 31, where the NUL lies one past the checked range.
    nulAtEnd[31] = '\0';
    const struct {
        const char* what;
        char* array;
        size_t capacity;
        int32_t code;
        const char* constant;
        const char* comment;
    } cases[] = {
        {"null array", nullptr, 32, errorNullPointer, "errorNullPointer",
         "Variable name: charArray"},
        {"capacity 0", nulAtEnd.data(), 0, errorStringArrayWrapperCapacityIsZero,
         "errorStringArrayWrapperCapacityIsZero", "Capacity cannot be zero."},
        {"no NUL", noNul.data(), 32, errorStringArrayWrapperMalformedString,
         "errorStringArrayWrapperMalformedString", "Malformed string received."},
        {"NUL beyond the capacity", nulAtEnd.data(), 31, errorStringArrayWrapperMalformedString,
         "errorStringArrayWrapperMalformedString", "Malformed string received."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const kztest::RaisedError error =
            kztest::raisedBy([&] { CStringWrapper name(c.array, c.capacity); });
        EXPECT_EQ(error.code, c.code) << std::hex << error.code;
        EXPECT_EQ(error.errorConstant, c.constant);
        EXPECT_EQ(error.orderedData, "[" + kztest::commentEntry(c.comment) + "]");
    }
    // A NUL in the very last byte of the capacity is accepted, giving the 31 characters before it.
    EXPECT_EQ(std::string(CStringWrapper(nulAtEnd.data(), 32).c_str()), std::string(31, 'x'));
}

TEST(CStringWrapperTest, SetKeepsTheBytesAfterTheNul) {
    std::vector<char> array(32, '\0');
    CStringWrapper name(array.data(), 32);
    const std::string longest(31, 'n');
    // The longest text that fits is capacity minus one characters, which leaves room for the NUL.
    name.set(longest.c_str());
    EXPECT_EQ(std::string(array.data(), 32), longest + '\0');

    // A shorter text writes only its characters and a NUL: byte 3 still holds an 'n' of the
    // previous text, and byte 31 still holds its NUL.
    name.set("ab");
    EXPECT_STREQ(name.c_str(), "ab");
    EXPECT_EQ(array[2], '\0');
    EXPECT_EQ(array[3], 'n');
    EXPECT_EQ(array[31], '\0');
}

TEST(CStringWrapperTest, SetRefusesTextsThatDoNotFit) {
    std::vector<char> array(32, '\0');
    CStringWrapper name(array.data(), 32);
    name.set("kept");
    const std::vector<char> before = array;

    // 32 characters need 33 bytes with the NUL, one more than the capacity.
    const std::string tooLong(32, 'n');
    const kztest::RaisedError error = kztest::raisedBy([&] { name.set(tooLong.c_str()); });
    EXPECT_EQ(error.code, errorStringArrayWrapperInvalidInput);
    EXPECT_EQ(error.errorConstant, "errorStringArrayWrapperInvalidInput");
    EXPECT_EQ(error.orderedData,
              "[" + kztest::commentEntry("Input string is larger than capacity.") + "]");
    // A refused set must leave every byte of the array as it was.
    EXPECT_EQ(array, before);

    // A null input reports the same variable name as a null array at construction.
    const kztest::RaisedError null = kztest::raisedBy([&] { name.set(nullptr); });
    EXPECT_EQ(null.code, errorNullPointer);
    EXPECT_EQ(null.orderedData, "[" + kztest::commentEntry("Variable name: charArray") + "]");
    EXPECT_EQ(array, before);
}

}  // namespace
}  // namespace sass
