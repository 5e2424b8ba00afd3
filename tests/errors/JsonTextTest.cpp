/*
 * Tests JsonText, which writes and reads JSON in place in a caller's buffer. initBuffer lays out
 * the text, zeros after its NUL and kSentinel in the last byte. The insert calls put an item at a
 * bracket, comma or NUL and return the position for the next write, or null with the buffer
 * untouched when room runs out. The add and begin calls instead ask a JsonGrowHandler for a
 * bigger, relocated buffer. The readers, readValue, findMember, readString, readInt, unescape, the
 * element walk and endOfContainer, return pointers into the same text.
 */
#include "errors/JsonText.h"

#include <gtest/gtest.h>

#include <cmath>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kzerr {
namespace {

namespace jt = JsonText;

// An empty handler gives the growing writers nothing to call, so they fail as soon as the fixed
// buffer is full.
const JsonGrowHandler kNoGrow{};

// A heap buffer in JSON text buffer form, so that ASan sees every byte past its end.
class TextBuffer {
public:
    // Filling with 'x' first lets freeRoom tell bytes initBuffer zeroed from bytes it never
    // touched. last_ keeps initBuffer's result, which is null when the layout does not fit.
    TextBuffer(size_t size, const char* text) : bytes_(new char[size]), size_(size) {
        std::memset(bytes_.get(), 'x', size);
        last_ = jt::initBuffer(bytes_.get(), static_cast<uint32_t>(size), text);
    }

    char* data() { return bytes_.get(); }
    char* at(size_t offset) { return bytes_.get() + offset; }
    char* last() { return last_; }
    std::string text() const { return std::string(bytes_.get()); }
    std::vector<char> snapshot() const {
        return std::vector<char>(bytes_.get(), bytes_.get() + size_);
    }

    // Zero bytes between the NUL and the sentinel, or -1 when the form is broken.
    long freeRoom() const {
        const size_t length = std::strlen(bytes_.get());
        if (bytes_[size_ - 1] != jt::kSentinel || length + 2 > size_) {
            return -1;
        }
        for (size_t i = length + 1; i < size_ - 1; ++i) {
            if (bytes_[i] != '\0') {
                return -1;
            }
        }
        return static_cast<long>(size_ - length - 2);
    }

private:
    std::unique_ptr<char[]> bytes_;
    size_t size_;
    char* last_ = nullptr;
};

// Owner of a growable buffer: doubles it on request, up to a number of calls.
class GrowStub {
public:
    GrowStub(size_t size, const char* text, int allowedCalls)
        : buffer_(new char[size]), size_(size), allowedCalls_(allowedCalls) {
        jt::initBuffer(buffer_.get(), static_cast<uint32_t>(size), text);
    }

    // The handler carries grow as its function and this stub as its user data.
    JsonGrowHandler handler() { return JsonGrowHandler{&GrowStub::grow, this}; }
    char* data() { return buffer_.get(); }
    size_t size() const { return size_; }
    const std::vector<ptrdiff_t>& calls() const { return callOffsets_; }

private:
    // Each call logs its offset before the limit check, so refused calls are counted too, and
    // allowedCalls 0 refuses the very first request. On success the buffer doubles, for example 4,
    // 8, 16, and the caller gets its position at the same offset in the new buffer.
    static char* grow(char* position, void* userData) {
        auto* self = static_cast<GrowStub*>(userData);
        self->callOffsets_.push_back(position - self->buffer_.get());
        if (static_cast<int>(self->callOffsets_.size()) > self->allowedCalls_) {
            return nullptr;
        }
        const size_t newSize = self->size_ * 2;
        std::unique_ptr<char[]> bigger(new char[newSize]);
        // Only the text and its NUL are copied. The initBuffer call with null text then zeroes the
        // rest of the new buffer and sets its sentinel.
        std::memcpy(bigger.get(), self->buffer_.get(), std::strlen(self->buffer_.get()) + 1);
        if (jt::initBuffer(bigger.get(), static_cast<uint32_t>(newSize), nullptr) == nullptr) {
            return nullptr;
        }
        const ptrdiff_t offset = position - self->buffer_.get();
        self->buffer_ = std::move(bigger);  // the old buffer is freed: stale positions trap
        self->size_ = newSize;
        return self->buffer_.get() + offset;
    }

    std::unique_ptr<char[]> buffer_;
    size_t size_;
    int allowedCalls_;
    std::vector<ptrdiff_t> callOffsets_;
};

// ---- buffer set-up ---------------------------------------------------------------------------

struct InitCase {
    const char* text;
    size_t size;
    // The offset is where initBuffer's returned pointer should land.
    long lastOffset;  // -1: fails
};

class InitBufferTest : public ::testing::TestWithParam<InitCase> {};

TEST_P(InitBufferTest, LaysOutTextZerosAndSentinel) {
    const InitCase& c = GetParam();
    TextBuffer buffer(c.size, c.text);
    if (c.lastOffset < 0) {
        EXPECT_EQ(buffer.last(), nullptr);
        return;
    }
    ASSERT_EQ(buffer.last(), buffer.at(static_cast<size_t>(c.lastOffset)));
    EXPECT_EQ(buffer.text(), c.text);
    // The free room is the size less the text length, its NUL and the sentinel byte.
    EXPECT_EQ(buffer.freeRoom(), static_cast<long>(c.size - std::strlen(c.text) - 2));
}

// The rule is size >= L + 2. For {}, that is 4 bytes, with the returned pointer on its last
// character, offset 1. Empty text needs 2 bytes and returns its NUL at offset 0.
INSTANTIATE_TEST_SUITE_P(SizeRule, InitBufferTest,
                         ::testing::Values(InitCase{"{}", 4, 1},      // L + 2 exactly
                                           InitCase{"{}", 3, -1},     // one short
                                           InitCase{"{}", 512, 1},    //
                                           InitCase{"[1,2]", 7, 4},   //
                                           InitCase{"[1,2]", 6, -1},  //
                                           InitCase{"", 2, 0},        // empty text: its NUL
                                           InitCase{"", 1, -1}));

TEST(InitBuffer, NullTextKeepsTextAndRelaysRoomForNewSize) {
    char bytes[32];
    std::memset(bytes, 'x', sizeof bytes);
    std::memcpy(bytes, "{\"a\":1}", 8);
    bytes[9] = 'J';  // stale sentinel of a smaller buffer

    // With null text the existing text is kept and the result is its last character, the closing
    // brace at offset 6. Every byte from 8 to 30 is zeroed, clearing the old sentinel at 9, and
    // the new sentinel goes in byte 31.
    ASSERT_EQ(jt::initBuffer(bytes, sizeof bytes, nullptr), bytes + 6);
    EXPECT_STREQ(bytes, "{\"a\":1}");
    EXPECT_EQ(bytes[31], 'J');
    for (size_t i = 8; i < 31; ++i) {
        EXPECT_EQ(bytes[i], '\0') << i;
    }
}

TEST(InitBuffer, NullTextWithoutRoomForNulAndSentinelFails) {
    char bytes[4] = {'{', '}', 'x', 'x'};
    // The first call has no room after the text, and the second passes a null buffer.
    EXPECT_EQ(jt::initBuffer(bytes, sizeof bytes, nullptr), nullptr);
    EXPECT_EQ(jt::initBuffer(nullptr, 16, "{}"), nullptr);
}

// ---- positions and room ----------------------------------------------------------------------

TEST(InsertRoom, SixteenByteBufferTakesTwoMembersThenRefusesUnchanged) {
    TextBuffer buffer(16, "{}");
    char* position = jt::insertInt(buffer.last(), "a", 1);
    ASSERT_NE(position, nullptr);
    // 16 - 7 - 2 = 7 bytes remain after {"a":1}, and after the second member 16 - 13 - 2 = 1.
    EXPECT_EQ(buffer.freeRoom(), 7);
    position = jt::insertInt(position, "b", 2);
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(buffer.text(), "{\"a\":1,\"b\":2}");
    EXPECT_EQ(buffer.freeRoom(), 1);
    EXPECT_EQ(*position, '}');

    const std::vector<char> before = buffer.snapshot();
    // An object needs {} plus a comma, 3 bytes against 1 free, and the int 10 needs a comma and
    // two digits. Both calls are refused and the snapshot shows no byte changed.
    EXPECT_EQ(jt::insertObject(buffer.at(0), nullptr), nullptr);  // 2 bytes and a comma
    EXPECT_EQ(jt::insertInt(position, nullptr, 10), nullptr);
    EXPECT_EQ(buffer.snapshot(), before);
}

struct PositionCase {
    const char* description;
    const char* text;
    size_t offset;  // where the write happens
    const char* name;
    const char* expected;
    // The offset where the returned pointer should land: the character just after the inserted
    // item.
    size_t returnedOffset;
};

class InsertPositionTest : public ::testing::TestWithParam<PositionCase> {};

TEST_P(InsertPositionTest, PlacesItemAndCommaByPosition) {
    const PositionCase& c = GetParam();
    TextBuffer buffer(64, c.text);
    char* result = jt::insertInt(buffer.at(c.offset), c.name, 1);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(buffer.text(), c.expected);
    EXPECT_EQ(result, buffer.at(c.returnedOffset));
    // The free-room check shows the zero tail is intact after the text moved.
    EXPECT_EQ(buffer.freeRoom(), static_cast<long>(64 - std::strlen(c.expected) - 2));
}

// At an opening bracket the item goes first, at a closing bracket last, and at a comma after the
// element before it, adding a comma only where another element is next to it. Whitespace already
// in the container stays where it was. For "[ 2 ]" at offset 4 the result is "[ 2 ,1]", returning
// offset 6.
INSTANTIATE_TEST_SUITE_P(
    Positions, InsertPositionTest,
    ::testing::Values(
        PositionCase{"CloseOfEmptyObject", "{}", 1, "a", "{\"a\":1}", 6},
        PositionCase{"OpenOfEmptyObject", "{}", 0, "a", "{\"a\":1}", 6},
        PositionCase{"OpenOfObjectWithSpaces", "{ \n}", 0, "a", "{\"a\":1 \n}", 6},
        PositionCase{"CloseAfterSpacesOfEmpty", "{ }", 2, "a", "{ \"a\":1}", 7},
        PositionCase{"OpenOfFullObject", "{\"b\":2}", 0, "a", "{\"a\":1,\"b\":2}", 6},
        PositionCase{"CloseOfFullObject", "{\"b\":2}", 6, "a", "{\"b\":2,\"a\":1}", 12},
        PositionCase{"AtComma", "{\"b\":2,\"c\":3}", 6, "a", "{\"b\":2,\"a\":1,\"c\":3}", 12},
        PositionCase{"CloseAfterSpacedElement", "[ 2 ]", 4, nullptr, "[ 2 ,1]", 6},
        PositionCase{"OpenOfEmptyArray", "[]", 0, nullptr, "[1]", 2},
        PositionCase{"NulOfEmptyText", "", 0, nullptr, "1", 1}),
    [](const ::testing::TestParamInfo<PositionCase>& info) { return info.param.description; });

// Each write at the returned position lands after the previous item, so starting at the opening
// bracket of [9] gives 1, 2, 3 ahead of 9.
TEST(InsertOrder, WritesAtReturnedPositionsKeepTheirOrder) {
    for (const char* initial : {"[]", "[9]"}) {
        TextBuffer buffer(32, initial);
        char* position = buffer.at(0);  // the opening bracket
        for (int value = 1; value <= 3; ++value) {
            position = jt::insertInt(position, nullptr, value);
            ASSERT_NE(position, nullptr);
        }
        EXPECT_EQ(buffer.text(), initial[1] == ']' ? "[1,2,3]" : "[1,2,3,9]");
    }
}

TEST(InsertContainers, BeginObjectThenLeaveNests) {
    TextBuffer buffer(64, "{}");
    // beginObject returns the new object's closing brace, offset 6 of {"o":{}}, so the next write
    // goes inside it.
    char* inner = jt::beginObject(buffer.last(), "o", kNoGrow);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(buffer.text(), "{\"o\":{}}");
    EXPECT_EQ(inner, buffer.at(6));

    char* position = jt::addBool(inner, "x", 1, kNoGrow);
    ASSERT_EQ(position, buffer.at(14));
    // leave moves from the inner closing brace at 14 to the outer one at 15, so the next write
    // goes back into the enclosing object.
    position = jt::leave(position);
    EXPECT_EQ(buffer.text(), "{\"o\":{\"x\":true}}");
    EXPECT_EQ(position, buffer.at(15));
    EXPECT_EQ(*position, '}');

    // beginArray returns the new array's closing bracket, and leaveArray moves past it as leave
    // does for objects.
    char* array = jt::beginArray(position, "l", kNoGrow);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(*array, ']');
    position = jt::leaveArray(jt::addInt(array, nullptr, 5, kNoGrow));
    EXPECT_EQ(buffer.text(), "{\"o\":{\"x\":true},\"l\":[5]}");
    EXPECT_EQ(position, buffer.at(std::strlen("{\"o\":{\"x\":true},\"l\":[5]")));
}

// ---- escaping --------------------------------------------------------------------------------

struct EscapeCase {
    const char* raw;
    const char* escaped;
};

class EscapeTest : public ::testing::TestWithParam<EscapeCase> {};

// The room asked for is exact: the item fits a buffer with no byte to spare and fails, leaving
// the text alone, in one a byte smaller.
TEST_P(EscapeTest, ValueIsEscapedInExactRoom) {
    const EscapeCase& c = GetParam();
    const std::string expected = std::string("{\"k\":\"") + c.escaped + "\"}";

    // Two extra bytes hold exactly the NUL and the sentinel, leaving zero free room.
    TextBuffer exact(expected.size() + 2, "{}");
    ASSERT_NE(jt::insertString(exact.last(), "k", c.raw), nullptr);
    EXPECT_EQ(exact.text(), expected);
    EXPECT_EQ(exact.freeRoom(), 0);

    // One byte smaller, the insert must fail without writing anything.
    TextBuffer tight(expected.size() + 1, "{}");
    const std::vector<char> before = tight.snapshot();
    EXPECT_EQ(jt::insertString(tight.last(), "k", c.raw), nullptr);
    EXPECT_EQ(tight.snapshot(), before);
}

TEST_P(EscapeTest, NameIsEscapedAndReadsBack) {
    const EscapeCase& c = GetParam();
    TextBuffer buffer(128, "{}");
    ASSERT_NE(jt::insertInt(buffer.last(), c.raw, 7), nullptr);
    EXPECT_EQ(buffer.text(), std::string("{\"") + c.escaped + "\":7}");

    // findMember compares names after unescaping, so the raw name finds the escaped one.
    const char* value = jt::findMember(buffer.data(), c.raw);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(jt::readInt(value, 0, nullptr), 7);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, EscapeTest,
    ::testing::Values(EscapeCase{"say \"hi\"", "say \\\"hi\\\""}, EscapeCase{"a\\b", "a\\\\b"},
                      EscapeCase{"\t", "\\t"}, EscapeCase{"\x01", "\\u0001"},
                      EscapeCase{"\x1b\x7f", "\\u001b\\u007f"},
                      EscapeCase{"\b\f\n\r", "\\b\\f\\n\\r"},
                      EscapeCase{"\xc3\xa9/", "\xc3\xa9/"},  // UTF-8 and slash unchanged
                      EscapeCase{"q\"\\\t\x01\xc3\xa9", "q\\\"\\\\\\t\\u0001\xc3\xa9"},
                      EscapeCase{"", ""}));

// ---- numbers and literals --------------------------------------------------------------------

struct ScalarCase {
    const char* description;
    std::function<char*(char*)> write;  // writes member "v" at the position
    const char* expectedValue;
};

class ScalarTest : public ::testing::TestWithParam<ScalarCase> {};

TEST_P(ScalarTest, WritesValueText) {
    const ScalarCase& c = GetParam();
    TextBuffer buffer(96, "{}");
    ASSERT_NE(c.write(buffer.last()), nullptr);
    EXPECT_EQ(buffer.text(), std::string("{\"v\":") + c.expectedValue + "}");
}

// Floats are widened and printed with up to 20 significant digits, so 0.1f shows its binary error
// and 2^24 = 16777216 prints without a fraction. insertBool looks only at the low byte: 2 and -1
// (0xFF) are true and 0x100 is false.
INSTANTIATE_TEST_SUITE_P(
    Values, ScalarTest,
    ::testing::Values(
        ScalarCase{"IntMin", [](char* p) { return jt::insertInt(p, "v", INT32_MIN); },
                   "-2147483648"},
        ScalarCase{"IntZero", [](char* p) { return jt::insertInt(p, "v", 0); }, "0"},
        ScalarCase{"UIntMax", [](char* p) { return jt::insertUInt(p, "v", UINT32_MAX); },
                   "4294967295"},
        ScalarCase{"FloatHalf", [](char* p) { return jt::insertFloat(p, "v", 0.5f); }, "0.5"},
        ScalarCase{"FloatTenthWidened", [](char* p) { return jt::insertFloat(p, "v", 0.1f); },
                   "0.10000000149011611938"},
        ScalarCase{"FloatLarge", [](char* p) { return jt::insertFloat(p, "v", 1e20f); },
                   "1.0000000200408773427e+20"},
        ScalarCase{"FloatWhole", [](char* p) { return jt::insertFloat(p, "v", 16777216.0f); },
                   "16777216"},
        // Non-finite values stay valid JSON.
        ScalarCase{"FloatNaN", [](char* p) { return jt::insertFloat(p, "v", NAN); }, "\"NaN\""},
        ScalarCase{"FloatMinusInfinity", [](char* p) { return jt::insertFloat(p, "v", -INFINITY); },
                   "\"-Infinity\""},
        ScalarCase{"BoolTrue", [](char* p) { return jt::insertBool(p, "v", 2); }, "true"},
        ScalarCase{"BoolLowByteOnly", [](char* p) { return jt::insertBool(p, "v", 0x100); },
                   "false"},
        ScalarCase{"BoolMinusOne", [](char* p) { return jt::insertBool(p, "v", -1); }, "true"},
        ScalarCase{"Object", [](char* p) { return jt::insertObject(p, "v"); }, "{}"},
        ScalarCase{"Array", [](char* p) { return jt::insertArray(p, "v"); }, "[]"}),
    [](const ::testing::TestParamInfo<ScalarCase>& info) { return info.param.description; });

// Switches LC_NUMERIC to a locale with a decimal comma for one test, if the system has one.
class DecimalCommaLocaleTest : public ::testing::Test {
protected:
    // The old name is copied into a string, because later setlocale calls may overwrite the
    // storage the returned pointer refers to.
    void SetUp() override {
        saved_ = std::setlocale(LC_NUMERIC, nullptr);
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"}) {
            if (std::setlocale(LC_NUMERIC, name) != nullptr) {
                return;
            }
        }
        // The test is skipped rather than failed when none of the names is installed.
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    void TearDown() override { std::setlocale(LC_NUMERIC, saved_.c_str()); }

private:
    std::string saved_;
};

TEST_F(DecimalCommaLocaleTest, FloatsAreWrittenWithAPoint) {
    char probe[16];
    // The test proves nothing unless the C library really formats with a comma here, so this probe
    // must pass first.
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    ASSERT_STREQ(probe, "1,5");

    TextBuffer buffer(64, "[]");
    char* position = jt::addFloat(buffer.last(), nullptr, 0.5f, kNoGrow);
    jt::addFloat(position, nullptr, -2.25f, kNoGrow);
    EXPECT_EQ(buffer.text(), "[0.5,-2.25]");
}

TEST_F(DecimalCommaLocaleTest, FractionsAreReadWithAPoint) {
    // Fractions and exponents are read with a point under this locale too, and the result is cut
    // toward zero: -7.9 gives -7 and 2.5e1 gives 25.
    EXPECT_EQ(jt::readInt("-7.9", 0, nullptr), -7);
    EXPECT_EQ(jt::readInt("2.5e1", 0, nullptr), 25);
}

// ---- growing writers -------------------------------------------------------------------------

struct GrowCase {
    const char* description;
    std::function<char*(char*, const JsonGrowHandler&)> write;  // writes member "v"
    const char* expected;
};

class GrowingWriterTest : public ::testing::TestWithParam<GrowCase> {};

TEST_P(GrowingWriterTest, AsksForRoomUntilTheItemFits) {
    const GrowCase& c = GetParam();
    // 4 bytes for {} leave no free byte, so every write must grow first. The 108-character long
    // string member needs 110 bytes, so the buffer doubles from 4 through 8, 16, 32 and 64 to 128,
    // five calls.
    GrowStub stub(4, "{}", 10);  // no free byte at all
    char* result = c.write(stub.data() + 1, stub.handler());
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(std::string(stub.data()), c.expected);
    EXPECT_GE(stub.calls().size(), 1u);
    for (ptrdiff_t offset : stub.calls()) {
        EXPECT_EQ(offset, 1);  // always the same, relocated position
    }
    EXPECT_GE(result, stub.data());
    EXPECT_LT(result, stub.data() + stub.size());
}

TEST_P(GrowingWriterTest, FailsWhenTheBufferCannotGrow) {
    const GrowCase& c = GetParam();
    // With no growth allowed, exactly one request is made and refused, and the text stays {}. A
    // fixed buffer with kNoGrow fails the same way.
    GrowStub stub(4, "{}", 0);
    EXPECT_EQ(c.write(stub.data() + 1, stub.handler()), nullptr);
    EXPECT_EQ(stub.calls().size(), 1u);
    EXPECT_STREQ(stub.data(), "{}");

    TextBuffer fixed(4, "{}");
    EXPECT_EQ(c.write(fixed.last(), kNoGrow), nullptr);
    EXPECT_EQ(fixed.text(), "{}");
}

TEST_P(GrowingWriterTest, NullPositionGivesNullWithoutGrowing) {
    const GrowCase& c = GetParam();
    GrowStub stub(4, "{}", 10);
    // A null position passes straight through without asking for room, so failures propagate down
    // a chain of calls.
    EXPECT_EQ(c.write(nullptr, stub.handler()), nullptr);
    EXPECT_TRUE(stub.calls().empty());
}

// One hundred bytes is far more than the 4-byte starting buffer, so the String case needs several
// growths.
const std::string kLongText(100, 'z');
const std::string kLongMember = "{\"v\":\"" + kLongText + "\"}";

INSTANTIATE_TEST_SUITE_P(
    Writers, GrowingWriterTest,
    ::testing::Values(
        GrowCase{"String",
                 [](char* p, const JsonGrowHandler& g) {
                     return jt::addString(p, "v", kLongText.c_str(), g);
                 },
                 kLongMember.c_str()},
        GrowCase{"StdString",
                 [](char* p, const JsonGrowHandler& g) {
                     return jt::addStdString(p, "v", std::string("a\"b"), g);
                 },
                 "{\"v\":\"a\\\"b\"}"},
        GrowCase{"Int",
                 [](char* p, const JsonGrowHandler& g) { return jt::addInt(p, "v", -12, g); },
                 "{\"v\":-12}"},
        GrowCase{"UInt",
                 [](char* p, const JsonGrowHandler& g) { return jt::addUInt(p, "v", 12u, g); },
                 "{\"v\":12}"},
        GrowCase{"UInt64",
                 [](char* p, const JsonGrowHandler& g) {
                     return jt::addUInt64(p, "v", UINT64_MAX, g);
                 },
                 "{\"v\":18446744073709551615}"},
        GrowCase{"Float",
                 [](char* p, const JsonGrowHandler& g) { return jt::addFloat(p, "v", 0.25f, g); },
                 "{\"v\":0.25}"},
        GrowCase{"Bool",
                 [](char* p, const JsonGrowHandler& g) { return jt::addBool(p, "v", 0, g); },
                 "{\"v\":false}"},
        GrowCase{"Object",
                 [](char* p, const JsonGrowHandler& g) { return jt::beginObject(p, "v", g); },
                 "{\"v\":{}}"},
        GrowCase{"Array",
                 [](char* p, const JsonGrowHandler& g) { return jt::beginArray(p, "v", g); },
                 "{\"v\":[]}"}),
    [](const ::testing::TestParamInfo<GrowCase>& info) { return info.param.description; });

struct ElementWalkCase {
    const char* text;
    std::vector<std::string> elements;  // each element's text up to the end of the array text
};

class ElementWalkTest : public ::testing::TestWithParam<ElementWalkCase> {};

TEST_P(ElementWalkTest, VisitsEveryElementInOrder) {
    std::string text = GetParam().text;
    std::vector<std::string> seen;
    // Each next element is found from the end of the current value, so a malformed element stops
    // the walk. readValue returns a const pointer, hence the const_cast.
    for (char* element = jt::firstElement(text.data()); element != nullptr;
         element = jt::nextElement(const_cast<char*>(jt::readValue(element).end))) {
        ASSERT_NE(jt::readValue(element).end, nullptr) << element;
        // Each recorded string runs from the element to the end of the whole text.
        seen.emplace_back(element);
    }
    EXPECT_EQ(seen, GetParam().elements);
}

// Whitespace before the bracket and around elements is skipped. An object, empty text or a leading
// control byte yields no elements at all.
INSTANTIATE_TEST_SUITE_P(
    Arrays, ElementWalkTest,
    ::testing::Values(ElementWalkCase{"[ ]", {}}, ElementWalkCase{"[]", {}},
                      ElementWalkCase{"[5]", {"5]"}},
                      ElementWalkCase{" \t[\r\n 5 , {\"a\":[1]},\"x\" ]",
                                      {"5 , {\"a\":[1]},\"x\" ]", "{\"a\":[1]},\"x\" ]",
                                       "\"x\" ]"}},
                      ElementWalkCase{"{\"a\":1}", {}}, ElementWalkCase{"", {}},
                      ElementWalkCase{"\x01[5]", {}}));

TEST(ElementWalk, ANullPositionStaysNull) {
    EXPECT_EQ(jt::firstElement(nullptr), nullptr);
    EXPECT_EQ(jt::nextElement(nullptr), nullptr);
    char afterLast[] = " ] ";
    // After the last element, nextElement finds the closing bracket and returns null.
    EXPECT_EQ(jt::nextElement(afterLast), nullptr);
}

TEST(GrowingWriters, ChainAcrossRelocationsAndFailAsAWhole) {
    GrowStub stub(8, "{}", 20);
    const JsonGrowHandler grow = stub.handler();
    // The 8-byte buffer is relocated several times along this chain, and each returned position
    // stays valid in the current buffer.
    char* position = jt::addString(stub.data() + 1, "name", "value", grow);
    position = jt::beginArray(position, "list", grow);
    for (int i = 0; i < 20; ++i) {
        position = jt::addInt(position, nullptr, i, grow);
    }
    position = jt::leaveArray(position);
    position = jt::addBool(position, "done", 1, grow);
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(std::string(stub.data()),
              "{\"name\":\"value\",\"list\":[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19],"
              "\"done\":true}");
    EXPECT_EQ(*position, '}');

    GrowStub refusing(8, "{}", 0);
    // The first write is refused after one grow request. The begin and leave calls then get null
    // and return it without asking again, so the count stays 1.
    char* chain = jt::addInt(refusing.data() + 1, "a", 123456, refusing.handler());
    chain = jt::beginObject(chain, "o", refusing.handler());
    chain = jt::leave(chain);
    EXPECT_EQ(chain, nullptr);
    EXPECT_EQ(refusing.calls().size(), 1u);
}

TEST(GrowingWriters, NullStringValueWritesNothing) {
    GrowStub stub(4, "{}", 10);
    // A null value gives null before any room is requested.
    EXPECT_EQ(jt::addString(stub.data() + 1, "v", nullptr, stub.handler()), nullptr);
    EXPECT_TRUE(stub.calls().empty());
    EXPECT_EQ(jt::leave(nullptr), nullptr);
    EXPECT_EQ(jt::leaveArray(nullptr), nullptr);
}

// ---- reading values --------------------------------------------------------------------------

struct ReadCase {
    const char* text;
    jt::ValueKind kind;
    // For an error this is the error position, the furthest point the reader got before failing.
    long endOffset;  // value's end; for errors: the failure position
    int errorNumber;
};

class ReadValueTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadValueTest, RecognisesValueOrReportsFurthestError) {
    const ReadCase& c = GetParam();
    const jt::Value value = jt::readValue(c.text);
    EXPECT_EQ(value.kind, c.kind);
    if (c.kind == jt::ValueKind::error) {
        EXPECT_EQ(value.errorNumber, c.errorNumber);
        // A null text reports kNoText with a null position.
        EXPECT_EQ(value.errorPosition, c.text == nullptr ? nullptr : c.text + c.endOffset);
    } else {
        EXPECT_EQ(value.end, c.text + c.endOffset);
    }
}

constexpr auto kError = jt::ValueKind::error;
constexpr auto kNumber = jt::ValueKind::number;

// Numbers are read loosely, so "-", "007", "1." and "1e+" are numbers, "12abc" ends after 12 and
// "trueish" ends after true, while "1e" is an error. Unclosed containers fail at the end of the
// text with kBadArray or kBadObject, and object names must be strings.
INSTANTIATE_TEST_SUITE_P(
    Grammar, ReadValueTest,
    ::testing::Values(
        ReadCase{nullptr, kError, 0, jt::kNoText}, ReadCase{"", kError, 0, jt::kBadString},
        ReadCase{"x", kError, 0, jt::kBadString}, ReadCase{"tru", kError, 0, jt::kBadString},
        ReadCase{"\"ab", kError, 3, jt::kBadString},
        ReadCase{"\"a\x01\"", kError, 2, jt::kBadString},
        ReadCase{"\"\\x\"", kError, 1, jt::kBadEscape},
        ReadCase{"\"\\u12G4\"", kError, 1, jt::kBadEscape},
        ReadCase{"\"ab\\", kError, 3, jt::kBadEscape}, ReadCase{"{", kError, 1, jt::kBadObject},
        ReadCase{"{\"a\"", kError, 4, jt::kBadObject},
        ReadCase{"{\"a\":", kError, 5, jt::kBadObject},
        ReadCase{"{\"a\":1", kError, 6, jt::kBadObject},
        ReadCase{"{1:2}", kError, 1, jt::kBadString},
        ReadCase{"{\"a\" 1}", kError, 5, jt::kColonExpected},
        ReadCase{"{\"a\":1 \"b\":2}", kError, 7, jt::kSeparatorExpected},
        ReadCase{"{\"a\":1, }", kError, 8, jt::kTrailingComma},
        ReadCase{"{\"a\":[1,{\"b\":}]}", kError, 13, jt::kBadString},
        ReadCase{"[1,", kError, 3, jt::kBadArray}, ReadCase{"[[[", kError, 3, jt::kBadArray},
        ReadCase{"[1 2]", kError, 3, jt::kSeparatorExpected},
        ReadCase{"[1,]", kError, 3, jt::kTrailingComma}, ReadCase{"1e", kError, 2, jt::kBadNumber},
        ReadCase{"[1ex]", kError, 3, jt::kBadNumber}, ReadCase{"-", kNumber, 1, 0},
        ReadCase{"007", kNumber, 3, 0}, ReadCase{"1.", kNumber, 2, 0},
        ReadCase{"1e+", kNumber, 3, 0}, ReadCase{"-1.5E-3,", kNumber, 7, 0},
        ReadCase{"12abc", kNumber, 2, 0}, ReadCase{" \t\r\nnull", jt::ValueKind::null, 8, 0},
        ReadCase{"trueish", jt::ValueKind::boolean, 4, 0},
        ReadCase{"false", jt::ValueKind::boolean, 5, 0},
        ReadCase{"\"\"", jt::ValueKind::string, 2, 0},
        ReadCase{"\"a\\u00E9\\\"\x7f\"x", jt::ValueKind::string, 12, 0},
        ReadCase{"{ }", jt::ValueKind::object, 3, 0}, ReadCase{"[ ]", jt::ValueKind::array, 3, 0},
        ReadCase{"{ \"a\" : [ 1 , { \"}\" : null } ] , \"b\":\"]\" }", jt::ValueKind::object, 42,
                 0}));

TEST(ReadValue, DescribesStringsAndNumbers) {
    const char* text = " \"a\\tb\"";
    jt::Value value = jt::readValue(text);
    ASSERT_EQ(value.kind, jt::ValueKind::string);
    // The string's start skips the leading space and quote, and its length 4 counts the escaped
    // text a\tb as raw bytes.
    EXPECT_EQ(value.start, text + 2);
    EXPECT_EQ(value.length, 4u);

    const char* numbers[] = {"-12", "3.5", "2e3"};
    for (const char* number : numbers) {
        value = jt::readValue(number);
        ASSERT_EQ(value.kind, jt::ValueKind::number) << number;
        EXPECT_EQ(value.start, number);
        EXPECT_EQ(value.length, 3u);
        // hasFraction is set by an exponent as well as a decimal point, so 2e3 counts and -12 does
        // not.
        EXPECT_EQ(value.hasFraction, number[0] != '-') << number;
    }
}

TEST(ReadValue, NestingDepthIsBoundedNotAStackOverflow) {
    const auto nested = [](size_t depth) {
        return std::string(depth, '[') + std::string(depth, ']');
    };
    // 256 levels are accepted, and the 257th opening bracket is refused with the position just
    // after it.
    EXPECT_EQ(jt::readValue(nested(256).c_str()).kind, jt::ValueKind::array);

    const std::string tooDeep = nested(257);
    const jt::Value refused = jt::readValue(tooDeep.c_str());
    EXPECT_EQ(refused.kind, jt::ValueKind::error);
    EXPECT_EQ(refused.errorNumber, jt::kBadArray);
    EXPECT_EQ(refused.errorPosition, tooDeep.c_str() + 257);

    // Very deep inputs give an error rather than exhausting the stack, and endOfContainer refuses
    // them as well.
    const std::string hostile(200000, '[');
    EXPECT_EQ(jt::readValue(hostile.c_str()).errorNumber, jt::kBadArray);
    std::string objects;
    for (int i = 0; i < 100000; ++i) {
        objects += "{\"a\":";
    }
    EXPECT_EQ(jt::readValue(objects.c_str()).errorNumber, jt::kBadObject);
    EXPECT_EQ(jt::endOfContainer(hostile.c_str()), nullptr);
}

TEST(ReadValue, WrittenTextParsesBack) {
    TextBuffer buffer(256, "{}");
    const JsonGrowHandler none{};
    char* position = jt::addString(buffer.last(), "s\n", "\"\x02\xc3\xa9", none);
    position = jt::beginObject(position, "o", none);
    position = jt::beginArray(position, "a", none);
    position = jt::addFloat(position, nullptr, -1e-30f, none);
    position = jt::addUInt(position, nullptr, 0, none);
    position = jt::leave(jt::leaveArray(position));
    ASSERT_NE(jt::addBool(position, "b", 1, none), nullptr);

    const jt::Value value = jt::readValue(buffer.data());
    ASSERT_EQ(value.kind, jt::ValueKind::object);
    // An end pointer at the NUL shows the whole written text parsed back as one object.
    EXPECT_EQ(*value.end, '\0');
}

// ---- findMember ------------------------------------------------------------------------------

struct FindCase {
    const char* description;
    const char* text;
    const char* name;
    long valueOffset;  // -1: not found
};

class FindMemberTest : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindMemberTest, FindsTopLevelMembersOnly) {
    const FindCase& c = GetParam();
    const char* found = jt::findMember(c.text, c.name);
    EXPECT_EQ(found, c.valueOffset < 0 ? nullptr : c.text + c.valueOffset);
}

INSTANTIATE_TEST_SUITE_P(
    Members, FindMemberTest,
    ::testing::Values(FindCase{"Second", "{\"a\":1,\"b\":2}", "b", 11},
                      FindCase{"FirstOfDuplicates", "{\"a\":1,\"a\":2}", "a", 5},
                      FindCase{"SpacesAroundColon", " { \"a\" : 1 }", "a", 9},
                      FindCase{"NotInNestedObject", "{\"o\":{\"b\":1}}", "b", -1},
                      FindCase{"NotInNestedArray", "{\"l\":[{\"b\":1}],\"c\":2}", "b", -1},
                      FindCase{"AfterNestedValue", "{\"l\":[{\"b\":1}],\"b\":2}", "b", 19},
                      FindCase{"EscapedName", "{\"\\u0061\":5}", "a", 10},
                      FindCase{"EscapedUtf8Name", "{\"\\u00e9\":5}", "\xc3\xa9", 10},
                      FindCase{"SurrogatePairName", "{\"\\ud83d\\ude00\":5}", "\xf0\x9f\x98\x80",
                               16},
                      FindCase{"QuoteInName", "{\"a\\\"\":5}", "a\"", 7},
                      FindCase{"ValueIsNotAName", "{\"x\":\"a\",\"a\":3}", "a", 13},
                      FindCase{"NameIsPrefix", "{\"ab\":1}", "a", -1},
                      FindCase{"NameIsLonger", "{\"a\":1}", "ab", -1},
                      FindCase{"InvalidEscapeInName", "{\"a\\u0000\":1,\"a\":2}", "a", 17},
                      FindCase{"EmptyObject", "{}", "a", -1},
                      FindCase{"NotAnObject", "[\"a\",1]", "a", -1},
                      FindCase{"StopsAtSyntaxError", "{\"x\":1,,\"a\":2}", "a", -1},
                      FindCase{"StopsAtTrailingComma", "{\"x\":1,}", "a", -1},
                      FindCase{"EmptyName", "{\"\":4}", "", 4}),
    [](const ::testing::TestParamInfo<FindCase>& info) { return info.param.description; });

TEST(FindMember, NullArgumentsFindNothing) {
    EXPECT_EQ(jt::findMember(static_cast<const char*>(nullptr), "a"), nullptr);
    EXPECT_EQ(jt::findMember("{\"a\":1}", nullptr), nullptr);
}

// ---- readString and readInt ------------------------------------------------------------------

TEST(ReadString, StringGivesEscapedContentAndEnd) {
    const char* text = "{\"a\":\"x\\ty\",\"n\":5}";
    size_t length = 0;
    const char* end = nullptr;
    // The result points at the content still escaped, with length 4 for x\ty, and end is just past
    // the closing quote at offset 11.
    const char* content = jt::readString(jt::findMember(text, "a"), "dflt", &length, &end);
    EXPECT_EQ(content, text + 6);
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(end, text + 11);
}

TEST(ReadString, NonStringGivesDefaultWithNullEnd) {
    const char* text = "{\"a\":\"x\\ty\",\"n\":5}";
    struct {
        const char* position;
        const char* defaultText;
        size_t length;
    } cases[] = {
        {jt::findMember(text, "n"), "dflt", 4},
        {jt::findMember(text, "n"), nullptr, 0},
        {jt::findMember(text, "missing"), "", 0},
        {"\"unterminated", "d", 1},
    };
    for (const auto& c : cases) {
        size_t length = 99;
        const char* end = text;
        // A value that is not a complete string gives the default pointer itself, its strlen as
        // length (0 for null), and a null end.
        EXPECT_EQ(jt::readString(c.position, c.defaultText, &length, &end), c.defaultText);
        EXPECT_EQ(length, c.length);
        EXPECT_EQ(end, nullptr);
    }
}

struct IntCase {
    const char* text;
    int32_t expected;
    long endOffset;  // -1: default given, end null
};

class ReadIntTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(ReadIntTest, ConvertsNumbersOnly) {
    const IntCase& c = GetParam();
    const char* end = c.text;
    EXPECT_EQ(jt::readInt(c.text, -99, &end), c.expected);
    EXPECT_EQ(end, c.endOffset < 0 ? nullptr : c.text + c.endOffset);
}

// Values are cut toward zero, so -0.5 gives 0 and 25E-1 gives 2. The result must fit in int32_t
// after cutting: -2147483648.9 gives INT32_MIN, but 2147483648.0 and 3e9 give the default. Leading
// spaces are skipped, and end stops before the comma.
INSTANTIATE_TEST_SUITE_P(
    Numbers, ReadIntTest,
    ::testing::Values(IntCase{"20", 20, 2}, IntCase{"-7.9", -7, 4}, IntCase{"7.9", 7, 3},
                      IntCase{"-0.5", 0, 4}, IntCase{"\"20\"", -99, -1}, IntCase{" 42,", 42, 3},
                      IntCase{"010", 8, 3},  // octal, as "%i" reads it
                      IntCase{"1e3", 1000, 3}, IntCase{"25E-1", 2, 5},
                      IntCase{"2147483647", INT32_MAX, 10}, IntCase{"-2147483648", INT32_MIN, 11},
                      IntCase{"2147483648", -99, -1}, IntCase{"-2147483648.9", INT32_MIN, 13},
                      IntCase{"2147483648.0", -99, -1}, IntCase{"3e9", -99, -1},
                      IntCase{"-", -99, -1}, IntCase{"1e", -99, -1}, IntCase{"true", -99, -1},
                      IntCase{"null", -99, -1}));

TEST(ReadInt, NullPositionGivesDefault) {
    EXPECT_EQ(jt::readInt(nullptr, 3, nullptr), 3);
    // The nested n is not a top-level member, so findMember gives null and readInt returns the
    // default.
    EXPECT_EQ(jt::readInt(jt::findMember("{\"a\":{\"n\":1}}", "n"), 4, nullptr), 4);
}

// ---- unescape --------------------------------------------------------------------------------

struct UnescapeCase {
    const char* escaped;
    const char* decoded;  // null: invalid
};

class UnescapeTest : public ::testing::TestWithParam<UnescapeCase> {};

TEST_P(UnescapeTest, DecodesOrRefuses) {
    const UnescapeCase& c = GetParam();
    const size_t length = std::strlen(c.escaped);
    std::unique_ptr<char[]> out(new char[length + 1]);  // never more is needed
    char* nul = jt::unescape(c.escaped, length, out.get());
    if (c.decoded == nullptr) {
        EXPECT_EQ(nul, nullptr);
        return;
    }
    ASSERT_NE(nul, nullptr);
    EXPECT_EQ(nul, out.get() + std::strlen(c.decoded));
    EXPECT_STREQ(out.get(), c.decoded);
}

INSTANTIATE_TEST_SUITE_P(
    Escapes, UnescapeTest,
    ::testing::Values(UnescapeCase{"plain", "plain"}, UnescapeCase{"", ""},
                      UnescapeCase{"\\\"\\/\\\\", "\"/\\"},
                      UnescapeCase{"\\b\\f\\n\\r\\t", "\b\f\n\r\t"}, UnescapeCase{"\\u0041", "A"},
                      UnescapeCase{"\\u00e9", "\xc3\xa9"}, UnescapeCase{"\\u07FF", "\xdf\xbf"},
                      UnescapeCase{"\\u20Ac", "\xe2\x82\xac"},
                      UnescapeCase{"\\ud83d\\ude00", "\xf0\x9f\x98\x80"},
                      UnescapeCase{"\\uDBFF\\uDFFF", "\xf4\x8f\xbf\xbf"},
                      UnescapeCase{"\xc3\xa9", "\xc3\xa9"}, UnescapeCase{"\\ud83d", nullptr},
                      UnescapeCase{"\\ud83dx", nullptr}, UnescapeCase{"\\ud83d\\u0041", nullptr},
                      UnescapeCase{"\\ud83d\\ud83d", nullptr}, UnescapeCase{"\\ude00", nullptr},
                      UnescapeCase{"\\u0000", nullptr}, UnescapeCase{"\\u12", nullptr},
                      UnescapeCase{"\\u12g4", nullptr}, UnescapeCase{"ab\\", nullptr},
                      UnescapeCase{"\\x", nullptr}, UnescapeCase{"\\U0041", nullptr}));

TEST(Unescape, StopsAtTheGivenLength) {
    char out[8];
    const char* content = "\\u0041\\u0042";
    EXPECT_EQ(jt::unescape(content, 6, out), out + 1);
    EXPECT_STREQ(out, "A");
    // A surrogate pair cut by the length is invalid, not read past it.
    EXPECT_EQ(jt::unescape("\\ud83d\\ude00", 6, out), nullptr);
    EXPECT_EQ(jt::unescape("\\u004", 5, out), nullptr);
}

// ---- endOfContainer --------------------------------------------------------------------------

TEST(EndOfContainer, FindsMatchingBracketOnlyAtABracket) {
    const char* text = "{\"a\":[1,\"]\"],\"b\":{\"}\":{}}}";
    struct {
        size_t offset;
        long expected;  // -1: null
    } cases[] = {
        {0, 25}, {5, 11}, {17, 24}, {1, -1},  // not a bracket
    };
    for (const auto& c : cases) {
        const char* end = jt::endOfContainer(text + c.offset);
        EXPECT_EQ(end, c.expected < 0 ? nullptr : text + c.expected) << c.offset;
    }
    EXPECT_EQ(jt::endOfContainer(" {}"), nullptr);  // no whitespace skipped
    // A container with no closing bracket gives null.
    EXPECT_EQ(jt::endOfContainer("{\"a\":1"), nullptr);
    EXPECT_EQ(jt::endOfContainer(static_cast<const char*>(nullptr)), nullptr);
}

}  // namespace
}  // namespace kzerr
