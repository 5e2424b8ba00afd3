// The graphical host's wrappers in a program without the host: the library's references to the
// host's string functions stay unresolved, and every wrapper fails without calling them.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "ExportCodes.h"
#include "ExportTestSupport.h"
#include "kzhx6.h"

namespace {

using namespace kzhx6test::codes;

// Device passed to kzhx6_openSimulated for each case.
constexpr char kMatrix[] = "6620/2-Wire 4x64 Matrix";
// Attribute id handed to every wrapper.
constexpr int32_t kRows = 1250018;

// The host's variables of one call: handles to blocks the test owns, which must stay as they are.
struct Variables {
    // One host string of a single byte; all three handles lead to it through blockAddress.
    kzhx6_HostString block{1, {'x'}};
    kzhx6_HostString* blockAddress = &block;
    kzhx6_HostStringHandle channel = &blockAddress;
    kzhx6_HostStringHandle value = &blockAddress;
    kzhx6_HostStringHandle error = &blockAddress;

    // Any write through a handle, any replacement of blockAddress, or any change to the block's
    // count or byte makes this false.
    bool untouched() const {
        return channel == &blockAddress && value == &blockAddress && error == &blockAddress &&
               blockAddress == &block && block.count == 1 && block.bytes[0] == 'x';
    }
};

struct WrapperCase {
    const char* name;
    std::function<int32_t(uint64_t, Variables&)> call;
};

// Lets gtest print a case by its name instead of the bytes of the std::function.
void PrintTo(const WrapperCase& wrapper, std::ostream* out) {
    *out << wrapper.name;
}

std::string caseName(const testing::TestParamInfo<WrapperCase>& info) {
    return info.param.name;
}

// Globals, so the capture-free lambdas can pass value addresses; their contents are not checked.
uint64_t u64 = 1;
uint32_t u32 = 1;
int32_t i32 = 1;
double f64 = 1.0;
bool flag = true;
kzhx6_AbsoluteTime time{1, 1};

// One case for each of the fourteen typed get and set wrappers, all given the same channel and
// error handles.
const std::vector<WrapperCase> kWrappers = {
    {"getUInt64",
     [](uint64_t s, Variables& v) {
         return kzhx6_GD_getAttributeUInt64(s, &v.channel, kRows, &u64, &v.error);
     }},
    {"setUInt64",
     [](uint64_t s, Variables& v) {
         return kzhx6_GD_setAttributeUInt64(s, &v.channel, kRows, &u64, &v.error);
     }},
    {"getUInt32",
     [](uint64_t s, Variables& v) {
         return kzhx6_GD_getAttributeUInt32(s, &v.channel, kRows, &u32, &v.error);
     }},
    {"setUInt32",
     [](uint64_t s, Variables& v) {
         return kzhx6_GD_setAttributeUInt32(s, &v.channel, kRows, &u32, &v.error);
     }},
    {"getInt32",
     [](uint64_t s, Variables& v) {
         return kzhx6_GD_getAttributeInt32(s, &v.channel, kRows, &i32, &v.error);
     }},
    {"setInt32",
     [](uint64_t s, Variables& v) {
         return kzhx6_GD_setAttributeInt32(s, &v.channel, kRows, &i32, &v.error);
     }},
    {"getDouble",
     [](uint64_t s, Variables& v) {
         return kzhx6_GD_getAttributeDouble(s, &v.channel, kRows, &f64, &v.error);
     }},
    {"setDouble",
     [](uint64_t s, Variables& v) {
         return kzhx6_GD_setAttributeDouble(s, &v.channel, kRows, &f64, &v.error);
     }},
    {"getString",
     [](uint64_t s, Variables& v) {
         return kzhx6_GD_getAttributeString(s, &v.channel, kRows, &v.value, &v.error);
     }},
    {"setString",
     [](uint64_t s, Variables& v) {
         return kzhx6_GD_setAttributeString(s, &v.channel, kRows, &v.value, &v.error);
     }},
    {"getBoolean",
     [](uint64_t s, Variables& v) {
         return kzhx6_GD_getAttributeBoolean(s, &v.channel, kRows, &flag, &v.error);
     }},
    {"setBoolean",
     [](uint64_t s, Variables& v) {
         return kzhx6_GD_setAttributeBoolean(s, &v.channel, kRows, &flag, &v.error);
     }},
    {"getTime",
     [](uint64_t s, Variables& v) {
         return kzhx6_GD_getAttributeTime(s, &v.channel, kRows, &time, &v.error);
     }},
    {"setTime",
     [](uint64_t s, Variables& v) {
         return kzhx6_GD_setAttributeTime(s, &v.channel, kRows, &time, &v.error);
     }},
};

TEST(HostAbsentTest, TheHostsFunctionsAreNotInTheProcess) {
    for (const char* name : {"LStrFromPtr", "DSDisposeHandle", "ConvertSystemStringToUTF8",
                             "ConvertUTF8StringToSystem"}) {
        // RTLD_DEFAULT searches every loaded object, so null means no definition of the name
        // exists in the process.
        EXPECT_EQ(dlsym(RTLD_DEFAULT, name), nullptr) << name;
    }
}

class WrapperWithoutHostTest : public testing::TestWithParam<WrapperCase> {
protected:
    void SetUp() override {
        kzhx6test::CallerStatus status;
        // On a failed open, the status text is printed.
        ASSERT_EQ(kzhx6_openSimulated(nullptr, kMatrix, &session_, &status), 0)
            << (status.json != nullptr ? status.json : "");
    }
    // A null status means the outcome of the close is not collected.
    void TearDown() override { kzhx6_closeSession(session_, nullptr); }
    uint64_t session_ = 0;
};

TEST_P(WrapperWithoutHostTest, FailsWithTheConversionCodeAndTouchesNoVariable) {
    // The wrapper is called once with the open session and once with a handle that is not open;
    // the code is the same either way.
    for (const uint64_t session : {session_, session_ + 1000}) {
        Variables variables;
        EXPECT_EQ(GetParam().call(session, variables), kConversionFailed) << "session " << session;
        EXPECT_TRUE(variables.untouched());
    }
    // 0 means the session's store was never written, not even with "{}".
    EXPECT_EQ(kzhx6_getLastErrorJSON(session_, nullptr, 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(HostStrings, WrapperWithoutHostTest, testing::ValuesIn(kWrappers),
                         caseName);

TEST(PrettyPrintWithoutHostTest, FailsAndLeavesTheResultAlone) {
    Variables variables;
    // With a result variable, the call fails with kInvalidValue and leaves the variable alone;
    // with a null one, it reports kNullPointer.
    EXPECT_EQ(kzhx6_GD_prettyPrintJSON("{\"a\":1}", &variables.value), kInvalidValue);
    EXPECT_TRUE(variables.untouched());
    EXPECT_EQ(kzhx6_GD_prettyPrintJSON("{\"a\":1}", nullptr), kNullPointer);
}

}  // namespace
