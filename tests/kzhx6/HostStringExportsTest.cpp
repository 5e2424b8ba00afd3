// The graphical host's wrappers through the library, with the stand-in host's string functions
// (system encoding Latin-1) bound to the library's references.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "ExportCodes.h"
#include "ExportTestSupport.h"
#include "HostStringSupport.h"
#include "kzhost/StandinHost.h"
#include "kzhx6.h"
#include "support/RaisedError.h"

namespace {

using namespace kzhx6test::codes;

using kzhx6test::BalancedHandlesTest;
using kzhx6test::detailsOf;
using kzhx6test::HostVariable;
using kzhx6test::toHost;

// Same values as kAttributeNotFound, kWrongAttributeType and kUnknownChannel in ExportCodes.h,
// under the names this file uses.
constexpr int32_t kNoSuchAttribute = static_cast<int32_t>(0xBFFA0012u);
constexpr int32_t kWrongType = static_cast<int32_t>(0xBFFA0015u);
constexpr int32_t kNoSuchChannel = static_cast<int32_t>(0xBFFA0020u);
// Device opened by kzhx6_openSimulated in each test's SetUp.
constexpr char kMatrix[] = "6620/2-Wire 4x64 Matrix";

// Attributes of a session of the matrix.
constexpr int32_t kRows = 1250018;             // int32, read-only
constexpr int32_t kColumns = 1250019;          // int32, read-only
constexpr int32_t kSettlingTime = 1250004;     // double, seconds
constexpr int32_t kIsSourceChannel = 1250001;  // bool per channel
constexpr int32_t kModel = 1050512;            // string, read-only

// A simulated session of the matrix for every test; handles must balance once it is closed.
class HostAttributeTest : public BalancedHandlesTest {
protected:
    // The base SetUp runs before the session opens, and TearDown closes the session before the
    // base TearDown. The session's handles are therefore opened and released between the two base
    // steps.
    void SetUp() override {
        BalancedHandlesTest::SetUp();
        kzhx6test::CallerStatus status;
        ASSERT_EQ(kzhx6_openSimulated(nullptr, kMatrix, &session_, &status), 0)
            << (status.json != nullptr ? status.json : "");
    }
    void TearDown() override {
        kzhx6_closeSession(session_, nullptr);
        BalancedHandlesTest::TearDown();
    }
    uint64_t session_ = 0;
};

TEST_F(HostAttributeTest, ReadsAndWritesTheSessionsValueTypes) {
    // A default HostVariable holds a null handle, which selects the attribute without a channel.
    // The error variable starts with text, so success can be shown to leave it alone.
    HostVariable none;
    HostVariable error("untouched");
    const kzhx6_HostStringHandle errorBefore = error.get();

    int32_t rows = 0;
    int32_t columns = 0;
    EXPECT_EQ(kzhx6_GD_getAttributeInt32(session_, none.address(), kRows, &rows, error.address()),
              0);
    EXPECT_EQ(
        kzhx6_GD_getAttributeInt32(session_, none.address(), kColumns, &columns, error.address()),
        0);
    // The matrix has 4 rows and 64 columns.
    EXPECT_EQ(rows, 4);
    EXPECT_EQ(columns, 64);

    const double settling = 2.5;
    double readBack = 0.0;
    EXPECT_EQ(kzhx6_GD_setAttributeDouble(session_, none.address(), kSettlingTime, &settling,
                                          error.address()),
              0);
    EXPECT_EQ(kzhx6_GD_getAttributeDouble(session_, none.address(), kSettlingTime, &readBack,
                                          error.address()),
              0);
    // 2.5 is exact in binary, so the exact comparison holds.
    EXPECT_EQ(readBack, 2.5);

    // The channel name arrives padded and in other letter case.
    HostVariable channel(" C5 ");
    // The loop sets true, then false, and starts each read from the opposite value. This shows
    // that each write took effect, rather than one stale value passing.
    for (const bool wanted : {true, false}) {
        bool source = !wanted;
        EXPECT_EQ(kzhx6_GD_setAttributeBoolean(session_, channel.address(), kIsSourceChannel,
                                               &wanted, error.address()),
                  0);
        EXPECT_EQ(kzhx6_GD_getAttributeBoolean(session_, channel.address(), kIsSourceChannel,
                                               &source, error.address()),
                  0);
        EXPECT_EQ(source, wanted);
    }

    HostVariable model("old value");
    const kzhx6_HostStringHandle modelBefore = model.get();
    // The string get replaces the variable's handle with a new one and disposes of the old one.
    EXPECT_EQ(kzhx6_GD_getAttributeString(session_, none.address(), kModel, model.address(),
                                          error.address()),
              0);
    EXPECT_EQ(model.bytes(), "KZ PXIe-6620");
    EXPECT_FALSE(kzhost::isLive(toHost(modelBefore))) << "the replaced value was not disposed";

    // Success leaves the error variable alone.
    EXPECT_EQ(error.get(), errorBefore);
    EXPECT_EQ(error.bytes(), "untouched");
    // The wrappers never use the session's last-error store.
    EXPECT_EQ(kzhx6_getLastErrorJSON(session_, nullptr, 0), 0u);
}

// Each set goes through a different channel form and each read through the empty one. The three
// distinct values show that every form reaches the same attribute without a channel. The error
// variable stays null, so success never makes an error handle.
TEST_F(HostAttributeTest, EmptyBlankAndNullChannelHandlesSelectTheAttributeWithoutChannel) {
    HostVariable empty("");
    HostVariable blank("  \t");
    HostVariable null;
    HostVariable error;
    const double values[] = {1.5, 0.25, 3.0};
    // null.address() points at a null handle. This differs from passing a null pointer, which is
    // refused as tested further down.
    kzhx6_HostStringHandle* channels[] = {empty.address(), blank.address(), null.address()};
    for (size_t i = 0; i < 3; ++i) {
        double readBack = 0.0;
        EXPECT_EQ(kzhx6_GD_setAttributeDouble(session_, channels[i], kSettlingTime, &values[i],
                                              error.address()),
                  0)
            << error.utf8();
        EXPECT_EQ(kzhx6_GD_getAttributeDouble(session_, empty.address(), kSettlingTime, &readBack,
                                              error.address()),
                  0);
        EXPECT_EQ(readBack, values[i]);
    }
    EXPECT_EQ(error.get(), nullptr);
}

// A wrapper called with (session, channel, attribute, error variable) and a value of its own.
struct WrapperCase {
    // The name becomes the case suffix; call takes the session, channel variable, attribute id and
    // error variable.
    const char* name;
    std::function<int32_t(uint64_t, kzhx6_HostStringHandle*, int32_t, kzhx6_HostStringHandle*)>
        call;
};

void PrintTo(const WrapperCase& wrapper, std::ostream* out) {
    *out << wrapper.name;
}

std::string caseName(const testing::TestParamInfo<WrapperCase>& info) {
    return info.param.name;
}

// The three value types that no session attribute has.
const std::vector<WrapperCase> kTypesWithoutAttributes = {
    {"getUInt64",
     [](uint64_t s, kzhx6_HostStringHandle* c, int32_t id, kzhx6_HostStringHandle* e) {
         // Preset to 7, so a failed get can be seen to leave the value unwritten.
         uint64_t value = 7;
         const int32_t code = kzhx6_GD_getAttributeUInt64(s, c, id, &value, e);
         EXPECT_EQ(value, 7u);
         return code;
     }},
    {"setUInt64",
     [](uint64_t s, kzhx6_HostStringHandle* c, int32_t id, kzhx6_HostStringHandle* e) {
         const uint64_t value = 7;
         return kzhx6_GD_setAttributeUInt64(s, c, id, &value, e);
     }},
    {"getUInt32",
     [](uint64_t s, kzhx6_HostStringHandle* c, int32_t id, kzhx6_HostStringHandle* e) {
         uint32_t value = 7;
         const int32_t code = kzhx6_GD_getAttributeUInt32(s, c, id, &value, e);
         EXPECT_EQ(value, 7u);
         return code;
     }},
    {"setUInt32",
     [](uint64_t s, kzhx6_HostStringHandle* c, int32_t id, kzhx6_HostStringHandle* e) {
         const uint32_t value = 7;
         return kzhx6_GD_setAttributeUInt32(s, c, id, &value, e);
     }},
    {"getTime",
     [](uint64_t s, kzhx6_HostStringHandle* c, int32_t id, kzhx6_HostStringHandle* e) {
         // Preset, so a failed get can be seen to leave both fields unwritten.
         kzhx6_AbsoluteTime value{1, 2};
         const int32_t code = kzhx6_GD_getAttributeTime(s, c, id, &value, e);
         EXPECT_EQ(value.fraction, 1u);
         EXPECT_EQ(value.seconds, 2);
         return code;
     }},
    {"setTime",
     [](uint64_t s, kzhx6_HostStringHandle* c, int32_t id, kzhx6_HostStringHandle* e) {
         const kzhx6_AbsoluteTime value{1, 2};
         return kzhx6_GD_setAttributeTime(s, c, id, &value, e);
     }},
};

// Each case runs with the fixture's open session.
class TypeWithoutAttributesTest : public HostAttributeTest,
                                  public testing::WithParamInterface<WrapperCase> {};

// kRows is an int32 attribute, so these types are refused as a wrong type. The previous error
// handle is disposed of, and the decoded details name the component and include a
// kUsageTypeAttributeIdentifier entry.
TEST_P(TypeWithoutAttributesTest, IsTheRegistrysWrongTypeInTheErrorHandle) {
    HostVariable none;
    HostVariable error("previous");
    const kzhx6_HostStringHandle previous = error.get();
    EXPECT_EQ(GetParam().call(session_, none.address(), kRows, error.address()), kWrongType);
    EXPECT_FALSE(kzhost::isLive(toHost(previous)));
    const kztest::RaisedError details = detailsOf(kWrongType, error.utf8().c_str());
    EXPECT_FALSE(details.errorConstant.empty()) << error.utf8();
    EXPECT_EQ(details.component, "kzhx6");
    EXPECT_NE(details.orderedData.find("kUsageTypeAttributeIdentifier"), std::string::npos)
        << details.orderedData;
}

// An unknown id yields kNoSuchAttribute instead of kWrongType, so the id is looked up before the
// type is compared. The failure still creates an error handle.
TEST_P(TypeWithoutAttributesTest, IsNoSuchAttributeForAnUnknownId) {
    HostVariable none;
    HostVariable error;
    EXPECT_EQ(GetParam().call(session_, none.address(), 1259999, error.address()),
              kNoSuchAttribute);
    EXPECT_NE(error.get(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(HostStrings, TypeWithoutAttributesTest,
                         testing::ValuesIn(kTypesWithoutAttributes), caseName);

// session_ + 1000 is not open. The value stays 5, and the error variable gets a new handle while
// the previous one is disposed of.
TEST_F(HostAttributeTest, AHandleThatIsNotOpenReplacesTheErrorVariable) {
    HostVariable none;
    HostVariable error("previous");
    const kzhx6_HostStringHandle previous = error.get();
    uint32_t value = 5;
    EXPECT_EQ(kzhx6_GD_getAttributeUInt32(session_ + 1000, none.address(), kRows, &value,
                                          error.address()),
              kInvalidSessionHandle);
    EXPECT_EQ(value, 5u);
    EXPECT_NE(error.get(), previous);
    EXPECT_FALSE(kzhost::isLive(toHost(previous)));
    const kztest::RaisedError details = detailsOf(kInvalidSessionHandle, error.utf8().c_str());
    EXPECT_EQ(details.errorConstant, "Errors::invalidSessionHandleError");
    EXPECT_EQ(details.translator, "pqlator_kzSwitch");
    // Nothing reached the process-wide store either.
    kzhx6_clearLastError(0);
    // Handle 0 is not a session either. Clearing the process store first shows that the wrapper's
    // failure goes only to the error variable.
    EXPECT_EQ(kzhx6_GD_getAttributeUInt32(0, none.address(), kRows, &value, error.address()),
              kInvalidSessionHandle);
    EXPECT_EQ(kzhx6test::lastError(0), "{}");
}

TEST_F(HostAttributeTest, ErrorsArriveInTheHostsEncoding) {
    // "ré" in Latin-1: no channel of the matrix, so the name comes back in the details.
    HostVariable channel("r\xE9");
    HostVariable error;
    int32_t value = 0;
    EXPECT_EQ(
        kzhx6_GD_getAttributeInt32(session_, channel.address(), kRows, &value, error.address()),
        kNoSuchChannel);
    // The raw bytes hold the Latin-1 form of the name and not its UTF-8 form. Converting the text
    // to UTF-8 gives back the requested value in the details.
    const std::string raw = error.bytes();
    EXPECT_NE(raw.find("r\xE9"), std::string::npos) << raw;
    EXPECT_EQ(raw.find("r\xC3\xA9"), std::string::npos) << "UTF-8 reached the host unconverted";
    const kztest::RaisedError details = detailsOf(kNoSuchChannel, error.utf8().c_str());
    EXPECT_NE(
        details.orderedData.find(kztest::stringUsageEntry("kUsageTypeRequestedValue", "r\xC3\xA9")),
        std::string::npos)
        << details.orderedData;
}

TEST_F(HostAttributeTest, WritesThatTheSessionRefusesComeBackWithTheirCode) {
    HostVariable none;
    HostVariable error;
    const int32_t rows = 8;
    // kRows is read-only, so writing it is refused with kNotSettable.
    EXPECT_EQ(kzhx6_GD_setAttributeInt32(session_, none.address(), kRows, &rows, error.address()),
              kNotSettable);
    EXPECT_EQ(detailsOf(kNotSettable, error.utf8().c_str()).code, kNotSettable);

    HostVariable model("KZ PXIe-6699");
    EXPECT_EQ(kzhx6_GD_setAttributeString(session_, none.address(), kModel, model.address(),
                                          error.address()),
              kNotSettable);
    // A refused string set leaves the caller's value variable as it was.
    EXPECT_EQ(model.bytes(), "KZ PXIe-6699");

    // A settling time above its maximum.
    const double tooLong = 10.5;
    // Too long a settling time is refused with kInvalidValue rather than kNotSettable, because the
    // attribute itself is writable.
    EXPECT_EQ(kzhx6_GD_setAttributeDouble(session_, none.address(), kSettlingTime, &tooLong,
                                          error.address()),
              kInvalidValue);
}

// Every wrapper with a null value pointer, called with (session, channel, error variable).
const std::vector<WrapperCase> kNullValues = {
    {"getUInt64",
     [](uint64_t s, kzhx6_HostStringHandle* c, int32_t id, kzhx6_HostStringHandle* e) {
         return kzhx6_GD_getAttributeUInt64(s, c, id, nullptr, e);
     }},
    {"setUInt64",
     [](uint64_t s, kzhx6_HostStringHandle* c, int32_t id, kzhx6_HostStringHandle* e) {
         return kzhx6_GD_setAttributeUInt64(s, c, id, nullptr, e);
     }},
    {"getUInt32",
     [](uint64_t s, kzhx6_HostStringHandle* c, int32_t id, kzhx6_HostStringHandle* e) {
         return kzhx6_GD_getAttributeUInt32(s, c, id, nullptr, e);
     }},
    {"setUInt32",
     [](uint64_t s, kzhx6_HostStringHandle* c, int32_t id, kzhx6_HostStringHandle* e) {
         return kzhx6_GD_setAttributeUInt32(s, c, id, nullptr, e);
     }},
    {"getInt32",
     [](uint64_t s, kzhx6_HostStringHandle* c, int32_t id, kzhx6_HostStringHandle* e) {
         return kzhx6_GD_getAttributeInt32(s, c, id, nullptr, e);
     }},
    {"setInt32",
     [](uint64_t s, kzhx6_HostStringHandle* c, int32_t id, kzhx6_HostStringHandle* e) {
         return kzhx6_GD_setAttributeInt32(s, c, id, nullptr, e);
     }},
    {"getDouble",
     [](uint64_t s, kzhx6_HostStringHandle* c, int32_t id, kzhx6_HostStringHandle* e) {
         return kzhx6_GD_getAttributeDouble(s, c, id, nullptr, e);
     }},
    {"setDouble",
     [](uint64_t s, kzhx6_HostStringHandle* c, int32_t id, kzhx6_HostStringHandle* e) {
         return kzhx6_GD_setAttributeDouble(s, c, id, nullptr, e);
     }},
    {"getString",
     [](uint64_t s, kzhx6_HostStringHandle* c, int32_t id, kzhx6_HostStringHandle* e) {
         return kzhx6_GD_getAttributeString(s, c, id, nullptr, e);
     }},
    {"setString",
     [](uint64_t s, kzhx6_HostStringHandle* c, int32_t id, kzhx6_HostStringHandle* e) {
         return kzhx6_GD_setAttributeString(s, c, id, nullptr, e);
     }},
    {"getBoolean",
     [](uint64_t s, kzhx6_HostStringHandle* c, int32_t id, kzhx6_HostStringHandle* e) {
         return kzhx6_GD_getAttributeBoolean(s, c, id, nullptr, e);
     }},
    {"setBoolean",
     [](uint64_t s, kzhx6_HostStringHandle* c, int32_t id, kzhx6_HostStringHandle* e) {
         return kzhx6_GD_setAttributeBoolean(s, c, id, nullptr, e);
     }},
    {"getTime",
     [](uint64_t s, kzhx6_HostStringHandle* c, int32_t id, kzhx6_HostStringHandle* e) {
         return kzhx6_GD_getAttributeTime(s, c, id, nullptr, e);
     }},
    {"setTime",
     [](uint64_t s, kzhx6_HostStringHandle* c, int32_t id, kzhx6_HostStringHandle* e) {
         return kzhx6_GD_setAttributeTime(s, c, id, nullptr, e);
     }},
};

class NullValueTest : public HostAttributeTest, public testing::WithParamInterface<WrapperCase> {};

// A null value pointer makes every wrapper report KZHX6_ERR_NULL_POINTER in the error variable.
TEST_P(NullValueTest, IsANullPointerErrorInTheErrorHandle) {
    HostVariable none;
    HostVariable error;
    EXPECT_EQ(GetParam().call(session_, none.address(), kRows, error.address()), kNullPointer);
    EXPECT_EQ(detailsOf(kNullPointer, error.utf8().c_str()).errorConstant,
              "KZHX6_ERR_NULL_POINTER");
}

TEST_P(NullValueTest, WithoutAnErrorVariableOnlyTheCodeComesBack) {
    HostVariable none;
    // With no error variable to write, the code is the only report.
    EXPECT_EQ(GetParam().call(session_, none.address(), kRows, nullptr), kNullPointer);
}

INSTANTIATE_TEST_SUITE_P(HostStrings, NullValueTest, testing::ValuesIn(kNullValues), caseName);

TEST_F(HostAttributeTest, ANullErrorVariableRefusesTheCallAndWritesNothing) {
    HostVariable none;
    double before = 0.0;
    // The first read takes a throwaway error variable. A set with a null error variable is then
    // refused with kNullPointer, and the later read shows the value did not change. The successful
    // read leaves its error variable null.
    ASSERT_EQ(kzhx6_GD_getAttributeDouble(session_, none.address(), kSettlingTime, &before,
                                          HostVariable().address()),
              0);
    const double other = before + 0.01;
    EXPECT_EQ(kzhx6_GD_setAttributeDouble(session_, none.address(), kSettlingTime, &other, nullptr),
              kNullPointer);
    double after = 0.0;
    HostVariable error;
    ASSERT_EQ(kzhx6_GD_getAttributeDouble(session_, none.address(), kSettlingTime, &after,
                                          error.address()),
              0);
    EXPECT_EQ(after, before);
    EXPECT_EQ(error.get(), nullptr);
}

TEST_F(HostAttributeTest, AnyNonZeroByteSetsABoolean) {
    HostVariable channel("c3");
    HostVariable error;
    const unsigned char hostByte = 0x02;
    bool readBack = false;
    // The host passes a byte of 0x02 as its boolean; the read-back of true shows that any non-zero
    // byte counts as set.
    ASSERT_EQ(
        kzhx6_GD_setAttributeBoolean(session_, channel.address(), kIsSourceChannel,
                                     reinterpret_cast<const bool*>(&hostByte), error.address()),
        0);
    ASSERT_EQ(kzhx6_GD_getAttributeBoolean(session_, channel.address(), kIsSourceChannel, &readBack,
                                           error.address()),
              0);
    EXPECT_TRUE(readBack);
}

TEST_F(HostAttributeTest, ANullChannelVariableIsANullPointerError) {
    HostVariable error;
    int32_t value = 3;
    // A null pointer for the channel variable is refused, unlike a variable holding a null handle,
    // which selects the attribute without a channel. The value stays unwritten.
    EXPECT_EQ(kzhx6_GD_getAttributeInt32(session_, nullptr, kRows, &value, error.address()),
              kNullPointer);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(detailsOf(kNullPointer, error.utf8().c_str()).errorConstant,
              "KZHX6_ERR_NULL_POINTER");
}

TEST_F(HostAttributeTest, AFailedConversionOfTheChannelIsReportedInTheErrorHandle) {
    HostVariable channel("r0");
    HostVariable error;
    int32_t value = 3;
    {
        // Conversion from the system encoding to UTF-8 fails only while this object lives, and the
        // block ends it before the error text is read.
        kzhost::FailingCall failing(kzhost::Call::systemToUtf8);
        EXPECT_EQ(
            kzhx6_GD_getAttributeInt32(session_, channel.address(), kRows, &value, error.address()),
            kConversionFailed);
    }
    EXPECT_EQ(value, 3);
    const kztest::RaisedError details = detailsOf(kConversionFailed, error.utf8().c_str());
    EXPECT_EQ(details.errorConstant, "kzvolderr_dynamicCastFailed");
    EXPECT_EQ(details.component, "kzhx6");
}

TEST_F(HostAttributeTest, WhenNoTextCanBeMadeTheHostsVariablesStayAsTheyWere) {
    HostVariable none;
    // With either making a host string or converting UTF-8 to the system encoding forced to fail,
    // no text can reach the host. Both variables keep their handles and bytes, and the call still
    // returns kConversionFailed.
    for (const kzhost::Call call : {kzhost::Call::lStrFromPtr, kzhost::Call::utf8ToSystem}) {
        HostVariable value("value");
        HostVariable error("error");
        const kzhx6_HostStringHandle valueBefore = value.get();
        const kzhx6_HostStringHandle errorBefore = error.get();
        kzhost::FailingCall failing(call);
        EXPECT_EQ(kzhx6_GD_getAttributeString(session_, none.address(), kModel, value.address(),
                                              error.address()),
                  kConversionFailed);
        EXPECT_EQ(value.get(), valueBefore);
        EXPECT_EQ(value.bytes(), "value");
        EXPECT_EQ(error.get(), errorBefore);
        EXPECT_EQ(error.bytes(), "error");
    }
}

using PrettyPrintTest = BalancedHandlesTest;

TEST_F(PrettyPrintTest, ANullResultVariableIsRefusedAtOnce) {
    EXPECT_EQ(kzhx6_GD_prettyPrintJSON("{\"a\":1}", nullptr), kNullPointer);
}

TEST_F(PrettyPrintTest, FormatsIntoANewHandleAndDisposesThePreviousOne) {
    HostVariable formatted("previous");
    const kzhx6_HostStringHandle previous = formatted.get();
    EXPECT_EQ(kzhx6_GD_prettyPrintJSON("{\"a\":1}", formatted.address()), 0);
    // The formatter puts each member on its own line, indented by a tab, with a tab after the
    // colon.
    EXPECT_EQ(formatted.bytes(), "{\n\t\"a\":\t1\n}");
    EXPECT_FALSE(kzhost::isLive(toHost(previous)));
}

TEST_F(PrettyPrintTest, TrailingWhiteSpaceIsAccepted) {
    HostVariable formatted;
    // White space after the JSON value is allowed, and the output is the same as without it.
    EXPECT_EQ(kzhx6_GD_prettyPrintJSON("{\"a\":1} \t\r\n", formatted.address()), 0);
    EXPECT_EQ(formatted.bytes(), "{\n\t\"a\":\t1\n}");
}

TEST_F(PrettyPrintTest, TheTextReachesTheHostInItsEncoding) {
    HostVariable formatted;
    EXPECT_EQ(kzhx6_GD_prettyPrintJSON("[\"\xC3\xA9t\xC3\xA9\"]", formatted.address()), 0);
    // The two UTF-8 bytes C3 A9 arrive as the single Latin-1 byte E9.
    EXPECT_EQ(formatted.bytes(), "[\"\xE9t\xE9\"]");
}

TEST_F(PrettyPrintTest, TextThatIsNoJSONLeavesTheResultAlone) {
    // An unclosed object, empty text, a missing value, a bare word, trailing text, two values, a
    // stray bracket and a null pointer each give kInvalidValue. In each case the result keeps its
    // handle and bytes.
    for (const char* text : {"{", "", "{\"a\":}", "nope", "{} x", "{}{}", "[1] ]",
                             static_cast<const char*>(nullptr)}) {
        HostVariable formatted("kept");
        const kzhx6_HostStringHandle before = formatted.get();
        EXPECT_EQ(kzhx6_GD_prettyPrintJSON(text, formatted.address()), kInvalidValue)
            << (text != nullptr ? text : "(null)");
        EXPECT_EQ(formatted.get(), before);
        EXPECT_EQ(formatted.bytes(), "kept");
    }
}

TEST_F(PrettyPrintTest, AFailedConversionLeavesTheResultAlone) {
    for (const kzhost::Call call : {kzhost::Call::lStrFromPtr, kzhost::Call::utf8ToSystem}) {
        HostVariable formatted("kept");
        const kzhx6_HostStringHandle before = formatted.get();
        kzhost::FailingCall failing(call);
        // Here a failed conversion gives kInvalidValue, not the kConversionFailed that the
        // attribute wrappers return.
        EXPECT_EQ(kzhx6_GD_prettyPrintJSON("{\"a\":1}", formatted.address()), kInvalidValue);
        EXPECT_EQ(formatted.get(), before);
    }
}

}  // namespace
