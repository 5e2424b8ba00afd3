#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "ivi/IviStandinCalls.h"
#include "kzdriver/StandinDriver.h"
#include "kzswitchHX6/ScriptedBinding.h"
#include "kzswitchHX6/kzhx6binding/Kzhx6SessionlessWrapper.h"
#include "kzswitchHX6/session/Session.h"
#include "miivi/session/LanguageAccessor.h"
#include "support/RaisedError.h"

namespace kzswitchhx6 {
namespace {

constexpr char kMux[] = "6610/1-Wire Octal 16x1 Mux";
constexpr ViAttr kSimulate = 1050005;
constexpr ViAttr kIoResourceDescriptor = 1050304;
// kSettlingTime - 1 is used below as a neighbouring id for which attributeChannelName is expected
// to give an empty name.
constexpr ViAttr kSettlingTime = 1250004;
constexpr ViAttr kWireMode = 1250017;
constexpr ViAttr kTemperature = 1150019;

// Answers every message code with "text <code>", so a test sees which code was asked.
class CodeTexts : public miivi::ErrorAccessorInterface {
public:
    // Formats the code alone, so the selfTest and revisionQuery messages checked below read "text
    // <code>"; the other accessor methods report nothing and return 0.
    void errorMessage(uint32_t, int32_t code, char* buffer, uint32_t) override {
        std::snprintf(buffer, 256, "text %d", code);
    }
    int32_t getError(uint32_t, miivi::IviWrapperInterface&, bool, int32_t*, int32_t,
                     char*, uint32_t) override {
        return 0;
    }
    void getErrorForCode(uint32_t, miivi::IviWrapperSourceInterface&, int32_t, int32_t, char*,
                         uint32_t) override {}
    int32_t peekError(uint32_t, miivi::IviWrapperInterface&, bool, int32_t*, int32_t, char*,
                      uint32_t) override {
        return 0;
    }
};

// Asks the engine for names by 1-based index until a call fails or yields null, so the list ends
// at the first gap. With three channels, indices 1 to 3 give names and index 4 ends the loop,
// returning three names.
std::vector<std::string> engineChannels(ViSession vi) {
    std::vector<std::string> names;
    miivi::IviWrapper ivi(vi);
    for (ViInt32 index = 1;; ++index) {
        ViConstString name = nullptr;
        if (ivi.GetNthChannelString(index, &name, 1) < 0 || name == nullptr) {
            return names;
        }
        names.emplace_back(name);
    }
}

// Reads a count from the binding under attribute 1050203 on the empty channel, then names indices
// 1 to count. If the read leaves count at 0 the list is empty, which the first test rules out with
// ASSERT_FALSE.
std::vector<std::string> coreChannels(Kzhx6SessionedWrapperInterface& binding) {
    int32_t count = 0;
    binding.getAttributeInt32("", 1050203, &count);
    std::vector<std::string> names;
    for (int32_t index = 1; index <= count; ++index) {
        names.push_back(channelNameOf(binding, index));
    }
    return names;
}

// A path counts as present when getPath returns; any kzerr::Exception counts as absent. The text
// and the needed size are not looked at.
bool connected(Kzhx6SessionedWrapperInterface& binding, const char* from, const char* to) {
    char path[64] = "";
    size_t needed = 0;
    try {
        binding.getPath(from, to, sizeof path, &needed, path);
        return true;
    } catch (const kzerr::Exception&) {
        return false;
    }
}

class DriverSessionTest : public testing::Test {
protected:
    void SetUp() override {
        ivistandin_reset();
        mux_ = tree_.addModule({6610, "SN6610", "", "0", ""});
        setenv("KZ_STANDIN_PROCFS_ROOT", tree_.root().c_str(), 1);
    }
    // Sessions register themselves under their engine handle, so each one is erased here;
    // otherwise findSession in a later test could still find them.
    void TearDown() override {
        for (const ViSession vi : opened_) {
            miivi::sessionRegistry<Session>().erase(vi);
        }
        ivistandin_reset();
        unsetenv("KZ_STANDIN_PROCFS_ROOT");
    }

    // Every handle is recorded, whatever the status, so that TearDown visits it.
    ViSession engineSession(const char* options) {
        ViSession vi = 0;
        EXPECT_EQ(VI_SUCCESS, Ivi_SpecificDriverNew("kzSwitch", options, &vi));
        opened_.push_back(vi);
        return vi;
    }

    // The factory is a parameter so a test can pass scripted_ and set the values the binding
    // answers with.
    std::shared_ptr<Session> simulated(HX6SessionFactory& factory) {
        const ViSession vi = engineSession("Simulate=True");
        return createSimulatedSession(std::make_unique<miivi::IviWrapper>(vi), 0, false, &factory,
                                      &texts_, kMux);
    }

    // The module is put back to kMux before each device session, so every session on it starts
    // from the same topology and state.
    std::shared_ptr<Session> onModule(const char* resourceName = "PXI1Slot2") {
        Kzhx6SessionlessWrapper(mux_).reset(kMux);
        const ViSession vi = engineSession("Simulate=False");
        return createDeviceSession(resourceName, std::make_unique<miivi::IviWrapper>(vi), mux_.c_str(),
                                   0, false, &factory_, &texts_);
    }

    kzdriver::DeviceTree tree_;
    std::string mux_;
    HX6SessionFactory factory_;
    kztest::ScriptedFactory scripted_;
    CodeTexts texts_;
    std::vector<ViSession> opened_;
};

// The Session must be findable by its engine handle, its channel list must match the engine's, its
// default channel must be the first one, and a simulated session must have no device name.
TEST_F(DriverSessionTest, ASimulatedSessionWithoutDeviceBuildsItsEngineSide) {
    const auto session = simulated(factory_);
    const ViSession vi = session->wrapper().getViSession();
    EXPECT_EQ(session, miivi::findSession<Session>(vi));

    const auto core = coreChannels(*session->getSessionedWrapper());
    ASSERT_FALSE(core.empty());
    EXPECT_EQ(core, engineChannels(vi));
    EXPECT_EQ(core.front(), session->defaultChannelName());
    EXPECT_EQ("", session->deviceName());

    std::vector<ViAttr> written;
    for (const auto& call : ivistandin::calls()) {
        if (call.function == "Ivi_SetAttributeViString" ||
            call.function == "Ivi_SetAttributeViInt32") {
            written.push_back(call.attributeId);
        }
    }
    const std::vector<ViAttr> inherentOrder = {1050511, 1050513, 1050515, 1050516,
                                               1050327, 1050512, 1050401, 1050514};
    EXPECT_EQ(inherentOrder, written);
    EXPECT_EQ("Korzel", ivistandin::rawString(vi, 1050511));
    EXPECT_EQ(instrumentModel(*session->getSessionedWrapper()), ivistandin::rawString(vi, 1050512));
    EXPECT_EQ("Instrument Driver for Korzel Switch products.", ivistandin::rawString(vi, 1050514));
    ViInt32 major = 0;
    ivistandin_getRawInt32(vi, 1050515, &major);
    EXPECT_EQ(21, major);
}

// A session created simulated refuses to be switched off: the set returns an error status and the
// attribute stays true. setSimulate(true) changes nothing and so must not throw.
TEST_F(DriverSessionTest, ASessionOpenedSimulatedStaysSimulated) {
    const auto session = simulated(factory_);
    const ViSession vi = session->wrapper().getViSession();
    ViBoolean simulating = VI_FALSE;
    ASSERT_EQ(VI_SUCCESS, Ivi_GetAttributeViBoolean(vi, "", kSimulate, 0, &simulating));
    EXPECT_EQ(VI_TRUE, simulating);

    EXPECT_EQ(static_cast<ViStatus>(0xBFFA0062),
              Ivi_SetAttributeViBoolean(vi, "", kSimulate, 0, VI_FALSE));
    EXPECT_EQ(VI_SUCCESS, Ivi_GetAttributeViBoolean(vi, "", kSimulate, 0, &simulating));
    EXPECT_EQ(VI_TRUE, simulating);
    EXPECT_NO_THROW(session->setSimulate(true));
}

// Turning simulation on swaps in a new binding that starts from the module's connections.
// Switching done while simulated stays in that binding. Asking for simulation again keeps the same
// binding, and turning it off brings back the original device binding with only its own
// connections.
TEST_F(DriverSessionTest, SimulationOnAModuleStartsFromItsStateAndNeverReachesIt) {
    const auto session = onModule();
    const ViSession vi = session->wrapper().getViSession();
    EXPECT_EQ(mux_, session->deviceName());
    EXPECT_EQ("PXI1Slot2", ivistandin::rawString(vi, kIoResourceDescriptor));
    const auto device = session->getSessionedWrapper();
    session->connect("ch0", "com0");

    ASSERT_EQ(VI_SUCCESS, Ivi_SetAttributeViBoolean(vi, "", kSimulate, 0, VI_TRUE));
    const auto simulatedBinding = session->getSessionedWrapper();
    EXPECT_NE(device, simulatedBinding);
    EXPECT_TRUE(connected(*simulatedBinding, "ch0", "com0")) << "starts from the module's state";
    session->connect("ch16", "com1");
    EXPECT_FALSE(connected(*device, "ch16", "com1")) << "switching while simulated reached the module";
    ViBoolean simulating = VI_FALSE;
    ASSERT_EQ(VI_SUCCESS, Ivi_GetAttributeViBoolean(vi, "", kSimulate, 0, &simulating));
    EXPECT_EQ(VI_TRUE, simulating);

    // Asking again keeps the simulated session it has.
    ASSERT_EQ(VI_SUCCESS, Ivi_SetAttributeViBoolean(vi, "", kSimulate, 0, VI_TRUE));
    EXPECT_EQ(simulatedBinding, session->getSessionedWrapper());

    ASSERT_EQ(VI_SUCCESS, Ivi_SetAttributeViBoolean(vi, "", kSimulate, 0, VI_FALSE));
    EXPECT_EQ(device, session->getSessionedWrapper());
    EXPECT_TRUE(connected(*device, "ch0", "com0"));
    EXPECT_FALSE(connected(*device, "ch16", "com1"));
    ASSERT_EQ(VI_SUCCESS, Ivi_GetAttributeViBoolean(vi, "", kSimulate, 0, &simulating));
    EXPECT_EQ(VI_FALSE, simulating);
}

// Both names add bytes above 0x7F to the module's resource name. Each is expected to be refused
// with its own code, and no Session may stay registered under the engine handle.
TEST_F(DriverSessionTest, AResourceNameMustBeSevenBitText) {
    const struct {
        const char* name;
        int32_t code;
    } cases[] = {
        {"PXI1Slot2\xC3\xA9", -52002},
        {"PXI1Slot2\xC3", -52027},
    };
    // The module is reset once before the loop; the closing onModule resets it again and would
    // fail if a refused session still held the module.
    Kzhx6SessionlessWrapper(mux_).reset(kMux);
    for (const auto& c : cases) {
        const ViSession vi = engineSession("Simulate=False");
        const auto error = kztest::raisedBy([&] {
            createDeviceSession(c.name, std::make_unique<miivi::IviWrapper>(vi), mux_.c_str(), 0,
                                false, &factory_, &texts_);
        });
        EXPECT_EQ(c.code, error.code) << c.name;
        EXPECT_EQ("kzswitchHX6", error.component);
        EXPECT_EQ("err", error.errorConstant);
        EXPECT_EQ(nullptr, miivi::sessionRegistry<Session>().findOrEmpty(vi));
    }
    // Nothing of the refused sessions holds the module.
    EXPECT_NO_THROW(onModule());
}

// "source" is made a virtual name for ch0. getPath answers in the name the caller used, so the
// path asked through "source" equals the physical one with its first "ch0" replaced by "source".
TEST_F(DriverSessionTest, PathsAnswerInTheCallersChannelNames) {
    const auto session = simulated(factory_);
    const ViSession vi = session->wrapper().getViSession();
    ASSERT_EQ(VI_SUCCESS, ivistandin_setVirtualChannelName(vi, "source", "ch0"));
    session->connect("source", "com0");

    char path[64] = "";
    EXPECT_EQ(0, session->getPath("ch0", "com0", sizeof path, path));
    const std::string physical = path;
    EXPECT_NE(std::string::npos, physical.find("ch0")) << physical;

    std::memset(path, 0, sizeof path);
    EXPECT_EQ(0, session->getPath("source", "com0", sizeof path, path));
    std::string expected = physical;
    expected.replace(expected.find("ch0"), 3, "source");
    EXPECT_EQ(expected, path);

    // Sizes: too small returns the size with a cut text, negative means large enough.
    for (const char* first : {"ch0", "source"}) {
        // Example: a 9-character path needs 10. A 4-byte buffer returns 10 and holds the first 3
        // characters plus the terminator. A size of -1 counts as large enough and returns 0, and
        // so does a size of exactly 10.
        const std::string whole = first == std::string("ch0") ? physical : expected;
        const auto needed = static_cast<int32_t>(whole.size() + 1);
        char small[4] = "xyz";
        EXPECT_EQ(needed, session->getPath(first, "com0", sizeof small, small)) << first;
        EXPECT_EQ(whole.substr(0, 3), small) << first;
        char large[64] = "";
        EXPECT_EQ(0, session->getPath(first, "com0", -1, large)) << first;
        EXPECT_EQ(whole, large) << first;
        EXPECT_EQ(0, session->getPath(first, "com0", needed, large)) << first;
    }
}

// The session remembers physical names only; a virtual name pointed at another channel between
// two operations reaches that channel, and one taken away no longer resolves.
TEST_F(DriverSessionTest, AVirtualNamePointedElsewhereReachesItsNewChannel) {
    const auto session = simulated(factory_);
    const ViSession vi = session->wrapper().getViSession();
    Kzhx6SessionedWrapper& binding = *session->getSessionedWrapper();
    ASSERT_EQ(VI_SUCCESS, ivistandin_setVirtualChannelName(vi, "source", "ch0"));
    session->connect("source", "com0");
    ASSERT_TRUE(connected(binding, "ch0", "com0"));
    session->disconnect("source", "com0");

    // After the virtual name is pointed at ch1, connecting through it must reach ch1 and leave ch0
    // alone, which shows the session resolves the name on each call and does not reuse the earlier
    // channel.
    ASSERT_EQ(VI_SUCCESS, ivistandin_setVirtualChannelName(vi, "source", "ch1"));
    session->connect("source", "com0");
    EXPECT_TRUE(connected(binding, "ch1", "com0"));
    EXPECT_FALSE(connected(binding, "ch0", "com0"));
    ViInt32 capability = 0;
    session->canConnect("source", "com0", &capability);
    char path[64] = "";
    EXPECT_EQ(0, session->getPath("source", "com0", sizeof path, path));
    EXPECT_NE(std::string::npos, std::string(path).find("source")) << path;

    // With the virtual name removed, disconnecting through it fails with the unknown-channel code
    // and the ch1 connection stays in place.
    ASSERT_EQ(VI_SUCCESS, ivistandin_setVirtualChannelName(vi, "source", nullptr));
    EXPECT_EQ(IVISTANDIN_ERROR_UNKNOWN_CHANNEL,
              kztest::raisedBy([&] { session->disconnect("source", "com0"); }).code);
    EXPECT_TRUE(connected(binding, "ch1", "com0"));
}

// The physical names learnt from one channel table are not carried over to its successor.
TEST_F(DriverSessionTest, ARebuiltChannelTableForgetsTheNamesOfTheOldOne) {
    // A table built on the mux topology resolves "ch0". After it is replaced by one built on a
    // matrix topology, "ch0" is unknown while "r0" resolves.
    miivi::IviWrapper ivi(engineSession("Simulate=True"));
    const auto mux = factory_.createSimulatedSession(nullptr, kMux);
    auto table = std::make_unique<ChannelTable>(ivi, *mux);
    EXPECT_EQ("ch0", table->physicalNames().resolve(ivi, "ch0"));

    const auto matrix = factory_.createSimulatedSession(nullptr, "6620/2-Wire 4x64 Matrix");
    table = std::make_unique<ChannelTable>(ivi, *matrix);
    EXPECT_EQ(IVISTANDIN_ERROR_UNKNOWN_CHANNEL,
              kztest::raisedBy([&] { table->physicalNames().resolve(ivi, "ch0"); }).code);
    EXPECT_EQ("r0", table->physicalNames().resolve(ivi, "r0"));
}

// The relay name's needed size is learnt by passing a null buffer. The sizes tried sit on both
// sides of each threshold, plus 0, -1 and 64. Example: if the relay name needs 5, size 4 returns 5
// and leaves the '#' fill untouched, and size 5 returns 0 with a 4-character name. Unlike getPath,
// too small a buffer is not written at all.
TEST_F(DriverSessionTest, NameBuffersFollowTheirSizeRules) {
    const auto session = simulated(factory_);
    size_t relayNeeded = 0;
    session->getSessionedWrapper()->getRelayName(1, 0, &relayNeeded, nullptr);
    const auto relaySize = static_cast<int32_t>(relayNeeded);
    const int32_t channelSize = static_cast<int32_t>(session->defaultChannelName().size() + 1);

    for (const int32_t size : {0, -1, relaySize - 1, relaySize, channelSize - 1, channelSize, 64}) {
        // A negative size declares a relay name's buffer large enough, a channel name's too small.
        const struct {
            int32_t size;
            bool relayFits;
            bool channelFits;
        } c = {size, size < 0 || size >= relaySize, size >= channelSize};
        char relay[64];
        std::memset(relay, '#', sizeof relay);
        const int32_t relayResult = session->getRelayName(1, c.size, relay);
        if (c.relayFits) {
            EXPECT_EQ(0, relayResult) << c.size;
            EXPECT_EQ(relayNeeded - 1, std::strlen(relay)) << c.size;
        } else {
            EXPECT_EQ(relaySize, relayResult) << c.size;
            EXPECT_EQ('#', relay[0]) << "too small a buffer was written, size " << c.size;
        }

        char channel[64];
        std::memset(channel, '#', sizeof channel);
        const int32_t channelResult = session->getChannelName(1, c.size, channel);
        if (c.channelFits) {
            EXPECT_EQ(0, channelResult) << c.size;
            EXPECT_EQ(session->defaultChannelName(), channel) << c.size;
        } else {
            EXPECT_EQ(channelSize, channelResult) << c.size;
            EXPECT_EQ('#', channel[0]) << "too small a buffer was written, size " << c.size;
        }
    }

    // An index far beyond the channel count must raise a nonzero error.
    const auto error = kztest::raisedBy([&] {
        char name[64];
        session->getChannelName(100000, sizeof name, name);
    });
    EXPECT_NE(0, error.code);
}

// Only positive infinity means no path. The largest double, zero, negative infinity and NaN all
// count as detected. Presetting 7 shows that the result was written.
TEST_F(DriverSessionTest, PathDetectionIsFalseForInfinityOnly) {
    const auto session = simulated(scripted_);
    const double infinity = std::numeric_limits<double>::infinity();
    const struct {
        double ohms;
        ViBoolean detected;
    } cases[] = {
        {infinity, VI_FALSE},
        {std::numeric_limits<double>::max(), VI_TRUE},
        {0.0, VI_TRUE},
        {-infinity, VI_TRUE},
        {std::nan(""), VI_TRUE},
    };
    for (const auto& c : cases) {
        scripted_.last->resistance = c.ohms;
        ViBoolean detected = 7;
        session->isPathDetected(&detected);
        EXPECT_EQ(c.detected, detected) << c.ohms;
    }
    // A null result pointer raises the same status code that null output buffers raise in the
    // self-test and revision checks below.
    const auto error = kztest::raisedBy([&] { session->isPathDetected(nullptr); });
    EXPECT_EQ(static_cast<int32_t>(0xBFFA0058u), error.code);
    EXPECT_EQ("ivierrors::ERR_NULL_POINTER", error.errorConstant);
}

// The settling time is moved away from its value at open and a connection is made. Recorded calls
// are then cleared, so only reset's calls are counted: exactly one real64 set, on the default
// channel, and one invalidation of all attributes.
TEST_F(DriverSessionTest, ResetDisconnectsAndRestoresTheSettlingTimeOfOpen) {
    const auto session = simulated(factory_);
    const ViSession vi = session->wrapper().getViSession();
    const auto binding = session->getSessionedWrapper();
    double atOpen = 0.0;
    binding->getAttributeDouble(nullptr, kSettlingTime, &atOpen);
    binding->setAttributeDouble(nullptr, kSettlingTime, atOpen + 0.25);
    session->connect("ch0", "com0");
    ivistandin_clearCalls();

    session->reset();

    double now = 0.0;
    binding->getAttributeDouble(nullptr, kSettlingTime, &now);
    EXPECT_EQ(atOpen, now);
    EXPECT_FALSE(connected(*binding, "ch0", "com0"));
    const auto settings = ivistandin::callsOf("Ivi_SetAttributeViReal64");
    ASSERT_EQ(1u, settings.size());
    EXPECT_EQ(session->defaultChannelName(), settings[0].channel.value_or("<null>"));
    EXPECT_EQ(1u, ivistandin::callsOf("Ivi_InvalidateAllAttributes").size());
    (void)vi;
}

TEST_F(DriverSessionTest, SmallOperationsCheckTheirArguments) {
    const auto session = simulated(factory_);
    // Ports 0 and 2 to 8 are accepted; 1, 9 and the largest uint32 are refused with a
    // value-not-supported error.
    for (const uint32_t port : {0u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        EXPECT_NO_THROW(session->configureTestPorts(port)) << port;
    }
    for (const uint32_t port : {1u, 9u, 0xFFFFFFFFu}) {
        const auto error = kztest::raisedBy([&] { session->configureTestPorts(port); });
        EXPECT_EQ(static_cast<int32_t>(0xBFFA0013u), error.code) << port;
        EXPECT_EQ("ivierrors::ERR_VALUE_NOT_SUPPORTED", error.errorConstant);
    }

    // The error's orderedData, with its first and last characters removed, must equal the comment
    // entry for the null-parameter text.
    const auto debounce = kztest::raisedBy([&] { session->isDebounced(nullptr); });
    EXPECT_EQ(static_cast<int32_t>(0xBFFA000Fu), debounce.code);
    EXPECT_EQ(kztest::commentEntry("Null parameter received."),
              debounce.orderedData.substr(1, debounce.orderedData.size() - 2));
    ViBoolean debounced = 7;
    session->isDebounced(&debounced);
    EXPECT_TRUE(debounced == VI_TRUE || debounced == VI_FALSE);

    // Settling time and wire mode on a null or empty channel map to the default channel, and an
    // explicit channel is kept. Temperature and the neighbouring id give an empty name, and
    // temperature with a null channel stays null.
    const struct {
        ViAttr id;
        const char* channel;
        std::string expected;
    } channels[] = {
        {kSettlingTime, nullptr, session->defaultChannelName()},
        {kSettlingTime, "", session->defaultChannelName()},
        {kWireMode, "", session->defaultChannelName()},
        {kSettlingTime, "com0", "com0"},
        {kTemperature, "", ""},
        {kSettlingTime - 1, "", ""},
    };
    for (const auto& c : channels) {
        EXPECT_EQ(c.expected, session->attributeChannelName(c.id, c.channel)) << c.id;
    }
    EXPECT_EQ(nullptr, session->attributeChannelName(kTemperature, nullptr));
}

// On a simulated session the self-test succeeds with the text for code 3025, and the instrument
// revision reads the text for code 3040. The driver revision must match the fixed pattern around a
// non-empty version part.
TEST_F(DriverSessionTest, SelfTestAndRevisionAnswerWithTheirTexts) {
    const auto session = simulated(factory_);
    ViInt16 result = 7;
    char message[256] = "";
    session->selfTest(0, &result, message);
    EXPECT_EQ(0, result);
    EXPECT_STREQ("text 3025", message);
    EXPECT_EQ(static_cast<int32_t>(0xBFFA0058u),
              kztest::raisedBy([&] { session->selfTest(0, nullptr, message); }).code);

    char driver[256] = "";
    char instrument[256] = "";
    session->revisionQuery(0, driver, instrument);
    EXPECT_TRUE(std::regex_match(
        driver, std::regex("Driver: KZ-SWITCH for SwitchHX6 Device Support [^\n]+, "
                           "Compiler: Unknown 1\\.00")))
        << driver;
    EXPECT_STREQ("text 3040", instrument);
    // A null instrument buffer raises the null-pointer status code, and errorConstant holds the
    // macro expansion rather than a symbolic name.
    const auto error = kztest::raisedBy([&] { session->revisionQuery(0, driver, nullptr); });
    EXPECT_EQ(static_cast<int32_t>(0xBFFA0058u), error.code);
    EXPECT_EQ("(((-2147483647L-1) + 0x3FFA0000L) + 0x58)", error.errorConstant);
}

// On the module the self-test reports the text for code 3024, not the simulated 3025, so the check
// shows which path ran.
TEST_F(DriverSessionTest, SelfTestOnAModuleRunsTheModulesTest) {
    const auto session = onModule();
    ViInt16 result = 7;
    char message[256] = "";
    session->selfTest(0, &result, message);
    EXPECT_EQ(0, result);
    EXPECT_STREQ("text 3024", message);
}

}  // namespace
}  // namespace kzswitchhx6
