// The stdint module from a Lua state: exact 64-bit values, wrapping arithmetic, comparison,
// text and the errors of wrong operands.
#include <gtest/gtest.h>

#include <string>

#include "LuaTestState.h"
#include "kzxlatorlua/LuaModules.h"

namespace {

class StdintTest : public ::testing::Test {
protected:
    // Opens stdint as the global "stdint" in a fresh state for each test.
    kztest::LuaTestState lua_{&kzxlatorlua::luaopen_stdint, "stdint"};
};

// A chunk to run and the text expected from it: its result, or part of its error.
struct Case {
    const char* chunk;
    const char* expected;
};

TEST_F(StdintTest, ComputesExactlyIn64Bits) {
    // Values wrap modulo 2^64: u64(-1) is 18446744073709551615, plus 1 gives 0. Numbers truncate
    // toward zero, 3.9 to 3 and -3.9 to -3; i64 division too, so -5 / 2 is -2 and -5 % 2 keeps the
    // dividend's sign as -1. hexstring is lower case without leading zeros, and an i64 shows its
    // two's-complement bits.
    const Case cases[] = {
        {"return stdint.u64(-1)", "18446744073709551615"},
        {"return stdint.u64('18446744073709551615') + 1", "0"},
        {"return stdint.u64(' 42')", "42"},
        {"return stdint.u64('-1')", "18446744073709551615"},
        {"return stdint.u64(3.9)", "3"},
        {"return stdint.i64(-3.9)", "-3"},
        {"return stdint.u64()", "0"},
        {"return stdint.i64(5, 6)", "0"},
        {"return stdint.i64('9223372036854775807') + 1", "-9223372036854775808"},
        {"return stdint.i64('0x10')", "16"},  // an i64 text takes its base from its prefix
        {"return stdint.i64('-010')", "-8"},
        {"return stdint.u64('010')", "10"},  // a u64 text is decimal
        {"return stdint.i64(-5) / stdint.i64(2)", "-2"},
        {"return stdint.i64(-5) % 2", "-1"},
        {"return stdint.u64(7) * 6 - 2", "40"},
        {"return -stdint.u64(1)", "18446744073709551615"},
        {"return -stdint.i64(7)", "-7"},
        {"return stdint.u64(10):hexstring()", "a"},
        {"return stdint.i64(-1):hexstring()", "ffffffffffffffff"},
        {"return stdint.u64(0xBFFA4001):hexstring()", "bffa4001"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, lua_.run(c.chunk)) << c.chunk;
    }
}

TEST_F(StdintTest, ComparesAsItsTypeAndOnlyWithItsType) {
    // Ordering follows each type: as a u64, -1 is the largest value, so u64(1) < u64(-1).
    const Case cases[] = {
        {"return stdint.u64(1) < stdint.u64(-1)", "true"},
        {"return stdint.i64(-1) < stdint.i64(0)", "true"},
        {"return stdint.i64(3) <= stdint.i64(3)", "true"},
        {"return stdint.u64(2) == stdint.u64(2)", "true"},
        {"return stdint.u64(2) ~= stdint.u64(3)", "true"},
        // Lua 5.1 asks no metamethod when the types differ.
        {"return stdint.u64(2) == 2", "false"},
        {"return stdint.u64(2) == stdint.i64(2)", "false"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, lua_.run(c.chunk)) << c.chunk;
    }
}

TEST_F(StdintTest, RefusesWhatIsNoValueOfItsType) {
    // Mixed u64 and i64 operands, non-number constructor arguments, unparsable text, string
    // operands, zero divisors, the one overflowing i64 division, and out-of-range or NaN floats
    // each raise an error holding the expected text.
    const Case cases[] = {
        {"return stdint.u64(1) + stdint.i64(1)", "u64 expected"},
        {"return stdint.i64(1) - stdint.u64(1)", "i64 expected"},
        {"return stdint.u64(true)", "u64 constructor arg must be a number or a string"},
        {"return stdint.i64({})", "i64 constructor arg must be a number or a string"},
        {"return stdint.u64('abc')", "Unable to parse a number out of \"abc\""},
        {"return stdint.u64(1) + '1'", "Can't get a u64 from argument"},
        {"return stdint.u64(1) / 0", "division by zero"},
        {"return stdint.i64(1) % 0", "division by zero"},
        {"return stdint.i64('-9223372036854775808') / -1", "division overflows"},
        {"return stdint.u64(1e30)", "does not fit in a u64"},
        {"return stdint.i64(0/0)", "does not fit in a i64"},
        {"return stdint.u64(1).hexstring(stdint.i64(1))", "u64 expected"},
    };
    for (const Case& c : cases) {
        const std::string message = lua_.error(c.chunk);
        EXPECT_NE(std::string::npos, message.find(c.expected)) << c.chunk << ": " << message;
    }
}

TEST_F(StdintTest, IsAGlobalAndALoadedPackageAndCanBeOpenedAgain) {
    EXPECT_EQ("true", lua_.run("return stdint == package.loaded.stdint"));
    const std::string before = lua_.run("kept = stdint.u64(5) return kept + 1");
    // Reopening in the same state keeps a value made before usable and sharing its metatable with
    // new values, so a second open does not replace the metatable.
    lua_pushcfunction(lua_.get(), &kzxlatorlua::luaopen_stdint);
    ASSERT_EQ(0, lua_pcall(lua_.get(), 0, 0, 0));
    EXPECT_EQ(before, lua_.run("return kept + 1"));
    EXPECT_EQ("true", lua_.run("return getmetatable(kept) == getmetatable(stdint.u64(1))"));
}

}  // namespace
