// The attribute exports hand each call to the engine: which function, channel, id and flags
// reach it, what comes back, and the default channel of the device-wide switch attributes. The
// core library's double reads are seen through its export, which this program interposes.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kzhx6.h"
#include "kzswitchHX6/DriverLibraryFixture.h"

namespace {

// The channels of the core's double reads, "(null)" for none.
std::vector<std::string> coreDoubleReads;

}  // namespace

// This program defines the core's export itself, so it takes precedence over the core library's.
// Each call logs its channel and then forwards to the next definition found with RTLD_NEXT, the
// core's own.
extern "C" int32_t kzhx6_getAttributeDouble(uint64_t session, const char* channelName,
                                            int32_t attributeId, double* value,
                                            kzerr_Status* status) {
    // A null channel is logged as "(null)" so the log can hold it as a string.
    coreDoubleReads.emplace_back(channelName != nullptr ? channelName : "(null)");
    // Looked up once and cached; if no next definition exists the test aborts rather than call
    // through a null pointer.
    static auto* const core = reinterpret_cast<decltype(&kzhx6_getAttributeDouble)>(
        dlsym(RTLD_NEXT, "kzhx6_getAttributeDouble"));
    if (core == nullptr) {
        std::abort();
    }
    return core(session, channelName, attributeId, value, status);
}

namespace {

constexpr ViAttr kSettlingTime = KZSWITCH_ATTR_SETTLING_TIME;    // device-wide
constexpr ViAttr kWireMode = KZSWITCH_ATTR_WIRE_MODE;            // the last device-wide one
constexpr ViAttr kTemperature = KZSWITCH_ATTR_TEMPERATURE;       // not a switch attribute
constexpr ViAttr kRows = KZSWITCH_ATTR_NUM_OF_ROWS;              // just past the device-wide ones
constexpr ViAttr kIsDebounced = KZSWITCH_ATTR_IS_DEBOUNCED;      // just before them
// Attribute id of a string attribute read in full, cut short and with no buffer in the string-size
// test.
constexpr ViAttr kDriverSetup = 1050007;
constexpr ViStatus kInvalidSession = static_cast<ViStatus>(0xBFFA1190u);
constexpr ViStatus kEngineFailure = static_cast<ViStatus>(0xBFFA0015u);
constexpr ViStatus kEngineWarning = 0x3FFA0001;
// The engine's flag of a call made directly by the user.
constexpr ViInt32 kUserCall = 1;

// What the call log shows of a channel: nullopt for NULL.
using Channel = std::optional<std::string>;

// One export call, the engine function that should log it, and whether the engine should get the
// session's default channel instead of the caller's.
struct AccessCase {
    const char* name;
    const char* engineFunction;
    ViAttr id;
    const char* channel;  // what the caller passes
    bool defaultChannel;  // whether the engine is to get the session's default channel instead
    // Wraps the export with its output or value argument, so every case is called alike.
    std::function<ViStatus(ViSession, const char*, ViAttr)> call;
};

// Output targets and values for the lambdas; their contents are never checked.
ViInt32 i32 = 0;
ViReal64 f64 = 0.0;
ViBoolean flag = VI_FALSE;
ViSession session = 0;
char text[64] = "";

// The cases show the rule. For Get and Set of a device-wide id, an empty or NULL channel becomes
// the default channel, while a named channel passes through. Check calls and ids outside the
// device-wide range always pass the caller's channel, with NULL staying NULL.
const std::vector<AccessCase> kAccessCases = {
    {"GetInt32 device-wide empty", "Ivi_GetAttributeViInt32", kWireMode, "", true,
     [](ViSession vi, const char* c, ViAttr id) {
         return kzSwitchHX6_GetAttributeViInt32(vi, c, id, &i32);
     }},
    {"GetReal64 device-wide empty", "Ivi_GetAttributeViReal64", kSettlingTime, "", true,
     [](ViSession vi, const char* c, ViAttr id) {
         return kzSwitchHX6_GetAttributeViReal64(vi, c, id, &f64);
     }},
    {"GetReal64 device-wide NULL", "Ivi_GetAttributeViReal64", kSettlingTime, nullptr, true,
     [](ViSession vi, const char* c, ViAttr id) {
         return kzSwitchHX6_GetAttributeViReal64(vi, c, id, &f64);
     }},
    {"GetReal64 device-wide named", "Ivi_GetAttributeViReal64", kSettlingTime, "com0", false,
     [](ViSession vi, const char* c, ViAttr id) {
         return kzSwitchHX6_GetAttributeViReal64(vi, c, id, &f64);
     }},
    {"GetReal64 other empty", "Ivi_GetAttributeViReal64", kTemperature, "", false,
     [](ViSession vi, const char* c, ViAttr id) {
         return kzSwitchHX6_GetAttributeViReal64(vi, c, id, &f64);
     }},
    {"GetBoolean below the range", "Ivi_GetAttributeViBoolean", kIsDebounced, "", false,
     [](ViSession vi, const char* c, ViAttr id) {
         return kzSwitchHX6_GetAttributeViBoolean(vi, c, id, &flag);
     }},
    {"GetString device-wide empty", "Ivi_GetAttributeViString", kSettlingTime, "", true,
     [](ViSession vi, const char* c, ViAttr id) {
         return kzSwitchHX6_GetAttributeViString(vi, c, id, sizeof text, text);
     }},
    {"GetSession device-wide empty", "Ivi_GetAttributeViSession", kSettlingTime, "", true,
     [](ViSession vi, const char* c, ViAttr id) {
         return kzSwitchHX6_GetAttributeViSession(vi, c, id, &session);
     }},
    {"SetInt32 past the range NULL", "Ivi_SetAttributeViInt32", kRows, nullptr, false,
     [](ViSession vi, const char* c, ViAttr id) {
         // kRows lies just past the device-wide range, so NULL reaches the engine as NULL.
         return kzSwitchHX6_SetAttributeViInt32(vi, c, id, 4);
     }},
    {"SetInt32 device-wide empty", "Ivi_SetAttributeViInt32", kWireMode, "", true,
     [](ViSession vi, const char* c, ViAttr id) {
         return kzSwitchHX6_SetAttributeViInt32(vi, c, id, 1);
     }},
    {"SetReal64 device-wide empty", "Ivi_SetAttributeViReal64", kSettlingTime, "", true,
     [](ViSession vi, const char* c, ViAttr id) {
         return kzSwitchHX6_SetAttributeViReal64(vi, c, id, 0.25);
     }},
    {"SetString device-wide NULL", "Ivi_SetAttributeViString", kSettlingTime, nullptr, true,
     [](ViSession vi, const char* c, ViAttr id) {
         return kzSwitchHX6_SetAttributeViString(vi, c, id, "x");
     }},
    {"SetSession other empty", "Ivi_SetAttributeViSession", kTemperature, "", false,
     [](ViSession vi, const char* c, ViAttr id) {
         return kzSwitchHX6_SetAttributeViSession(vi, c, id, 3);
     }},
    {"SetBoolean device-wide empty", "Ivi_SetAttributeViBoolean", kSettlingTime, "", true,
     [](ViSession vi, const char* c, ViAttr id) {
         return kzSwitchHX6_SetAttributeViBoolean(vi, c, id, VI_TRUE);
     }},
    {"CheckInt32 device-wide empty", "Ivi_CheckAttributeViInt32", kWireMode, "", false,
     [](ViSession vi, const char* c, ViAttr id) {
         // Check calls keep the empty channel even for a device-wide id.
         return kzSwitchHX6_CheckAttributeViInt32(vi, c, id, 1);
     }},
    {"CheckReal64 device-wide empty", "Ivi_CheckAttributeViReal64", kSettlingTime, "", false,
     [](ViSession vi, const char* c, ViAttr id) {
         return kzSwitchHX6_CheckAttributeViReal64(vi, c, id, 0.25);
     }},
    {"CheckString device-wide NULL", "Ivi_CheckAttributeViString", kSettlingTime, nullptr, false,
     [](ViSession vi, const char* c, ViAttr id) {
         return kzSwitchHX6_CheckAttributeViString(vi, c, id, "x");
     }},
    {"CheckSession device-wide empty", "Ivi_CheckAttributeViSession", kSettlingTime, "", false,
     [](ViSession vi, const char* c, ViAttr id) {
         return kzSwitchHX6_CheckAttributeViSession(vi, c, id, 3);
     }},
    {"CheckBoolean device-wide empty", "Ivi_CheckAttributeViBoolean", kSettlingTime, "", false,
     [](ViSession vi, const char* c, ViAttr id) {
         return kzSwitchHX6_CheckAttributeViBoolean(vi, c, id, VI_TRUE);
     }},
};

// Opens a simulated session and takes its first channel as the default channel. It then clears the
// call log so that only the test's own calls are counted.
class AttributeExportsTest : public kztest::DriverLibraryTest {
protected:
    void SetUp() override {
        DriverLibraryTest::SetUp();
        vi_ = openSimulated();
        ASSERT_NE(0u, vi_);
        ViConstString first = nullptr;
        // Channel index 1 is the first channel.
        ASSERT_EQ(VI_SUCCESS, Ivi_GetNthChannelString(vi_, 1, &first));
        defaultChannel_ = first;
        ivistandin_clearCalls();
    }
    // The one logged call of the function.
    static ivistandin::LoggedCall onlyCallOf(const std::string& function) {
        // Fails the test unless exactly one call was logged; with none it returns an empty
        // LoggedCall, so the later comparisons fail too rather than crash.
        const auto found = ivistandin::callsOf(function);
        EXPECT_EQ(1u, found.size()) << function;
        return found.empty() ? ivistandin::LoggedCall{} : found.front();
    }

    ViSession vi_ = 0;
    std::string defaultChannel_;
};

TEST_F(AttributeExportsTest, EachCallReachesItsEngineFunctionWithTheChannelOfItsRule) {
    ASSERT_FALSE(defaultChannel_.empty());
    for (const AccessCase& access : kAccessCases) {
        SCOPED_TRACE(access.name);
        // Cleared per case, so each case's own engine call is the only one logged.
        ivistandin_clearCalls();
        // The outcome is the engine's business; only what it was handed counts here.
        access.call(vi_, access.channel, access.id);
        const ivistandin::LoggedCall call = onlyCallOf(access.engineFunction);
        EXPECT_EQ(vi_, call.vi);
        EXPECT_EQ(access.id, call.attributeId);
        EXPECT_EQ(kUserCall, call.flags);
        // For example, "GetReal64 device-wide NULL" expects defaultChannel_, "SetInt32 past the
        // range NULL" expects nullopt and "GetReal64 device-wide named" expects "com0".
        const Channel expected = access.defaultChannel ? Channel(defaultChannel_)
                                 : access.channel != nullptr ? Channel(access.channel)
                                                             : std::nullopt;
        EXPECT_EQ(expected, call.channel);
    }
}

TEST_F(AttributeExportsTest, TheSettlingTimeIsReadFromTheCoreWithoutChannel) {
    coreDoubleReads.clear();
    ViReal64 settlingTime = -1.0;
    ASSERT_EQ(VI_SUCCESS, kzSwitchHX6_GetAttributeViReal64(vi_, "", kSettlingTime, &settlingTime))
        << lastError(vi_);
    EXPECT_GT(settlingTime, 0.0);
    // The engine had the default channel; the core hears of none.
    ASSERT_EQ(1u, coreDoubleReads.size());
    // The core may be handed an empty string or NULL; either means no channel.
    EXPECT_TRUE(coreDoubleReads[0].empty() || coreDoubleReads[0] == "(null)")
        << coreDoubleReads[0];
}

TEST_F(AttributeExportsTest, AStringReadReturnsTheEnginesNeededSizeOrTheCutText) {
    const std::string setup = ivistandin::rawString(vi_, kDriverSetup);
    ASSERT_GT(setup.size(), 4u);
    // The needed size counts the terminator, so a 10-character setup string gives 11.
    const auto needed = static_cast<ViStatus>(setup.size() + 1);

    char untouched[8] = "keep";
    // With size 0 the buffer is left alone and only the needed size comes back.
    EXPECT_EQ(needed, kzSwitchHX6_GetAttributeViString(vi_, "", kDriverSetup, 0, untouched));
    EXPECT_STREQ("keep", untouched);

    char small[5] = "";
    // A 5-byte buffer receives the first 4 characters and a terminator, and the needed size is
    // still returned.
    EXPECT_EQ(needed, kzSwitchHX6_GetAttributeViString(vi_, "", kDriverSetup, sizeof small, small));
    EXPECT_EQ(setup.substr(0, 4), small);

    std::string whole(setup.size() + 1, 'x');
    // Exactly the needed size returns success.
    EXPECT_EQ(VI_SUCCESS,
              kzSwitchHX6_GetAttributeViString(vi_, "", kDriverSetup, needed, whole.data()));
    // c_str stops at the terminator the export wrote, so the trailing x filler does not count.
    EXPECT_EQ(setup, whole.c_str());
    // The needed size is a result, not a warning.
    EXPECT_TRUE(ivistandin::callsOf("Ivi_SetErrorInfo").empty());
}

TEST_F(AttributeExportsTest, AnEngineWarningIsRecordedAndAnErrorReturned) {
    // The next engine set returns a warning. The export still returns success but records the
    // warning once through Ivi_SetErrorInfo.
    ASSERT_EQ(VI_SUCCESS, ivistandin_failNext("Ivi_SetAttributeViReal64", 1, kEngineWarning));
    EXPECT_EQ(VI_SUCCESS, kzSwitchHX6_SetAttributeViReal64(vi_, "", kSettlingTime, 0.01))
        << lastError(vi_);
    const auto warnings = ivistandin::callsOf("Ivi_SetErrorInfo");
    ASSERT_EQ(1u, warnings.size());
    EXPECT_EQ(kEngineWarning, warnings[0].primaryError);

    // An engine failure is returned as is and stored as the session's error, which GetError then
    // reads back.
    ASSERT_EQ(VI_SUCCESS, ivistandin_failNext("Ivi_CheckAttributeViInt32", 1, kEngineFailure));
    EXPECT_EQ(kEngineFailure, kzSwitchHX6_CheckAttributeViInt32(vi_, "", kWireMode, 1));
    ViStatus code = 0;
    char description[1024] = "";
    kzSwitchHX6_GetError(vi_, &code, sizeof description, description);
    EXPECT_EQ(kEngineFailure, code);
}

TEST_F(AttributeExportsTest, InvalidateAllAttributesReachesTheEngine) {
    EXPECT_EQ(VI_SUCCESS, kzSwitchHX6_InvalidateAllAttributes(vi_));
    EXPECT_EQ(vi_, onlyCallOf("Ivi_InvalidateAllAttributes").vi);
}

TEST_F(AttributeExportsTest, AHandleWithoutDriverSessionCallsNoAttributeFunction) {
    // A handle with no driver session behind it.
    ViSession unknown = vi_ + 1000;
    for (const AccessCase& access : kAccessCases) {
        SCOPED_TRACE(access.name);
        EXPECT_EQ(kInvalidSession, access.call(unknown, "", access.id));
    }
    EXPECT_EQ(kInvalidSession, kzSwitchHX6_InvalidateAllAttributes(unknown));
    // Every export rejects the handle before any engine attribute function is called, so the log
    // holds no function with Attribute in its name.
    for (const ivistandin::LoggedCall& call : ivistandin::calls()) {
        EXPECT_EQ(std::string::npos, call.function.find("Attribute")) << call.function;
    }
}

}  // namespace
