// The driver's relay-test exports on the stand-in module, whose raw resistance readings the test
// sets, and the export of the initially connected channels.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "kzswitchHX6/DriverLibraryFixture.h"

namespace {

using kztest::kModuleResource;
using kztest::kMux;

// Exact status codes that returns are compared against. They are written as unsigned hex and cast,
// so the failures come out as the negative ViStatus values that the EXPECT_LT(..., 0) checks below
// also rely on.
constexpr ViStatus kValueNotSupported = static_cast<ViStatus>(0xBFFA0013u);
constexpr ViStatus kNullPointer = static_cast<ViStatus>(0xBFFA0058u);
constexpr ViStatus kInvalidSession = static_cast<ViStatus>(0xBFFA1190u);
// The raw reading that the driver turns into an infinite resistance with no path detected, as the
// first case of the measurement table shows.
constexpr uint32_t kNoContact = kzdriver::kNoContact;
// Ohms per raw step once test ports 1 and 2 read 2000 and 1000.
constexpr double kOhmsPerStep = 5.3126 / 1000.0;

// A session on the stand-in module of the mux topology.
class RelayTestExportsTest : public kztest::DriverLibraryTest {
protected:
    // Opens a driver session on the fixture's module and wraps the same module in a ModuleControl.
    // Tests use it to set raw readings and to read back the selected test port; every test needs
    // vi_ to be a live session.
    void SetUp() override {
        DriverLibraryTest::SetUp();
        vi_ = openOnModule();
        ASSERT_NE(0u, vi_);
        control_ = std::make_unique<kzdriver::ModuleControl>(module_);
    }

    // Calibration readings of test ports 1 and 2, then the measurement's port 3 selected.
    ViStatus initializeWith(uint32_t port1, uint32_t port2) {
        // The readings must be in place before InitializeForRelayTest, which takes them as its
        // calibration. 2000 over 1000 is accepted, 1000 over 2000 is refused, and equal readings
        // are accepted but leave no measurable reading except no contact.
        control_->setRawResistance(1, port1);
        control_->setRawResistance(2, port2);
        // The status is returned rather than asserted, so callers can check a refused calibration.
        // Port 3 is configured whichever way it went, so the later measurements read the reading
        // set for port 3.
        const ViStatus code = kzSwitchHX6_RelayTest_InitializeForRelayTest(vi_);
        EXPECT_EQ(VI_SUCCESS, kzSwitchHX6_RelayTest_ConfigureTestPorts(vi_, 3)) << lastError(vi_);
        return code;
    }
    // Any status other than success from GetPath counts as no path. The text written to the
    // 64-byte buffer is never looked at.
    bool hasPath(const char* from, const char* to) {
        char path[64] = "";
        return kzSwitchHX6_GetPath(vi_, from, to, sizeof path, path) == VI_SUCCESS;
    }

    // Zero until SetUp stores the opened session.
    ViSession vi_ = 0;
    std::unique_ptr<kzdriver::ModuleControl> control_;
};

// With the 2000/1000 calibration a finite reading r gives r * kOhmsPerStep ohms, for example 100 *
// 0.0053126 = 0.53126. Only the no-contact reading gives infinity, and that reading alone is
// reported as no path, even one step below it.
TEST_F(RelayTestExportsTest, APathIsDetectedExactlyWhenTheResistanceIsFinite) {
    ASSERT_EQ(VI_SUCCESS, initializeWith(2000, 1000)) << lastError(vi_);
    const struct {
        uint32_t reading;
        double ohms;
        ViBoolean detected;
    } cases[] = {
        {kNoContact, std::numeric_limits<double>::infinity(), VI_FALSE},
        {kNoContact - 1, (kNoContact - 1) * kOhmsPerStep, VI_TRUE},
        {100, 100 * kOhmsPerStep, VI_TRUE},
        {0, 0.0, VI_TRUE},
    };
    // Each case overwrites port 3's reading before measuring, so both exports see only the current
    // case's value.
    for (const auto& c : cases) {
        control_->setRawResistance(3, c.reading);
        double ohms = -1.0;
        EXPECT_EQ(VI_SUCCESS, kzSwitchHX6_RelayTest_MeasureResistance(vi_, &ohms)) << lastError(vi_);
        EXPECT_DOUBLE_EQ(c.ohms, ohms) << "reading " << c.reading;
        // 0x5A is neither VI_TRUE nor VI_FALSE, so a flag the export never wrote fails the
        // comparison.
        ViBoolean detected = 0x5A;
        EXPECT_EQ(VI_SUCCESS, kzSwitchHX6_RelayTest_IsPathDetected(vi_, &detected))
            << lastError(vi_);
        EXPECT_EQ(c.detected, detected) << "reading " << c.reading;
    }
}

// A session not yet initialised and a reading that cannot become a number both fail with a
// negative code, and in both cases the caller's flag keeps its sentinel. Null output pointers are
// refused too, with exactly kNullPointer for IsPathDetected.
TEST_F(RelayTestExportsTest, AFailedMeasurementLeavesTheFlagAsItWas) {
    ViBoolean detected = 0x5A;
    // Not initialised yet.
    EXPECT_LT(kzSwitchHX6_RelayTest_IsPathDetected(vi_, &detected), 0);
    EXPECT_EQ(0x5A, detected);
    // Equal calibration readings: no reading but "no contact" gives a number.
    ASSERT_EQ(VI_SUCCESS, initializeWith(1000, 1000)) << lastError(vi_);
    // Reading 0 under equal calibration readings is the case that cannot be turned into ohms.
    control_->setRawResistance(3, 0);
    EXPECT_LT(kzSwitchHX6_RelayTest_IsPathDetected(vi_, &detected), 0);
    EXPECT_EQ(0x5A, detected);

    EXPECT_EQ(kNullPointer, kzSwitchHX6_RelayTest_IsPathDetected(vi_, nullptr));
    EXPECT_LT(kzSwitchHX6_RelayTest_MeasureResistance(vi_, nullptr), 0);
}

// Two paths are connected in each round before initialising. They are gone afterwards even when
// the 1000/2000 calibration is refused, which shows that the disconnect comes before the
// calibration check.
TEST_F(RelayTestExportsTest, InitializingDisconnectsEveryPathFirst) {
    const struct {
        uint32_t port1;
        uint32_t port2;
        bool calibrates;
    } cases[] = {{2000, 1000, true}, {1000, 2000, false}};
    for (const auto& c : cases) {
        // Reconnected in every round, because the previous round's initialisation removed them.
        ASSERT_EQ(VI_SUCCESS, kzSwitchHX6_ConnectMultiple(vi_, "ch0->com0,ch16->com1"))
            << lastError(vi_);
        const ViStatus code = initializeWith(c.port1, c.port2);
        EXPECT_EQ(c.calibrates, code == VI_SUCCESS) << code;
        // Also when the calibration was refused: the paths went before it.
        EXPECT_FALSE(hasPath("ch0", "com0"));
        EXPECT_FALSE(hasPath("ch16", "com1"));
    }
}

// Only 0 and 2 through 8 are accepted. Every other value returns kValueNotSupported, leaves the
// module's test port unchanged, and reports exactly one error to the engine.
TEST_F(RelayTestExportsTest, OnlyTestPortsZeroAndTwoToEightReachTheModule) {
    const struct {
        ViInt32 port;
        bool accepted;
    } cases[] = {{0, true},   {2, true},   {8, true},         {1, false},
                 {9, false},  {-1, false}, {INT32_MIN, false}, {-6, false}};
    for (const auto& c : cases) {
        // Sets the accepted port 5 first, so a refused value that reached the module would show as
        // a port other than 5.
        ASSERT_EQ(VI_SUCCESS, kzSwitchHX6_RelayTest_ConfigureTestPorts(vi_, 5)) << lastError(vi_);
        // Clears the engine's call log, so only the error reports of the call under test are
        // counted.
        ivistandin_clearCalls();
        const ViStatus code = kzSwitchHX6_RelayTest_ConfigureTestPorts(vi_, c.port);
        if (c.accepted) {
            EXPECT_EQ(VI_SUCCESS, code) << c.port << ": " << lastError(vi_);
            // Accepted ports are all non-negative, so the cast keeps their value.
            EXPECT_EQ(static_cast<uint32_t>(c.port), control_->testPort());
        } else {
            EXPECT_EQ(kValueNotSupported, code) << c.port;
            EXPECT_EQ(5u, control_->testPort()) << c.port << " reached the module";
            const auto reports = ivistandin::callsOf("Ivi_SetErrorInfo");
            ASSERT_EQ(1u, reports.size()) << c.port;
            EXPECT_EQ(kValueNotSupported, reports[0].primaryError);
        }
    }
}

// Baselines are written per relay in the comma-separated list, with the contact, count and ohms at
// the same index, plus one temperature for the whole call. Reading the same relays and contacts
// returns those values. A contact of 4 and an unknown relay name both fail.
TEST_F(RelayTestExportsTest, BaselinesWrittenAreReadBack) {
    ViInt32 contacts[] = {0, 3};
    ViInt32 counts[] = {10, 20};
    ViReal64 ohms[] = {1.5, 0.25};
    ASSERT_EQ(VI_SUCCESS, kzSwitchHX6_RelayTest_WriteResistanceBaselines(vi_, "K1,K2", contacts,
                                                                         counts, ohms, 31.5f))
        << lastError(vi_);

    // The outputs start at -1 so that values which were never written cannot match.
    ViInt32 readCounts[] = {-1, -1};
    ViReal64 readOhms[] = {-1.0, -1.0};
    ViReal32 temperature = -1.0f;
    ASSERT_EQ(VI_SUCCESS, kzSwitchHX6_RelayTest_ReadResistanceBaselines(
                              vi_, "K1,K2", contacts, &temperature, readCounts, readOhms))
        << lastError(vi_);
    EXPECT_EQ(10, readCounts[0]);
    EXPECT_EQ(20, readCounts[1]);
    EXPECT_DOUBLE_EQ(1.5, readOhms[0]);
    EXPECT_DOUBLE_EQ(0.25, readOhms[1]);
    // The temperature passes through as ViReal32, so it is compared as a float.
    EXPECT_FLOAT_EQ(31.5f, temperature);

    ViInt32 badContacts[] = {4};
    EXPECT_LT(kzSwitchHX6_RelayTest_WriteResistanceBaselines(vi_, "K1", badContacts, counts, ohms,
                                                             20.0f),
              0);
    EXPECT_LT(kzSwitchHX6_RelayTest_ReadResistanceBaselines(vi_, "nosuch", contacts, &temperature,
                                                            readCounts, readOhms),
              0);
}

// The export returns 1, the size the empty text needs with its terminator, whatever the buffer
// size. When the size is not 0 it writes only the terminator, so buffer[1] always keeps its '#'. A
// size of -1 still writes, and size 0 with a null buffer is accepted.
TEST_F(RelayTestExportsTest, InitiallyConnectedChannelsReturnTheNeededSizeForEveryBuffer) {
    // No topology lists channels connected from the start: the text is empty.
    const struct {
        ViInt32 size;
        bool written;
    } cases[] = {{0, false}, {1, true}, {16, true}, {-1, true}};
    for (const auto& c : cases) {
        char buffer[16];
        // The '#' fill shows which bytes the export wrote.
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(1, kzSwitchHX6_GetInitiallyConnectedChannelStateForROSK(vi_, c.size, buffer))
            << "size " << c.size << ": " << lastError(vi_);
        EXPECT_EQ(c.written ? '\0' : '#', buffer[0]) << "size " << c.size;
        EXPECT_EQ('#', buffer[1]) << "size " << c.size;
    }
    EXPECT_EQ(1, kzSwitchHX6_GetInitiallyConnectedChannelStateForROSK(vi_, 0, nullptr));
}

// Every one of the seven exports returns kInvalidSession for a handle that has no driver session,
// even though its other arguments would be accepted.
TEST(RelayTestWithoutSessionTest, EveryExportFailsForAViWithoutDriverSession) {
    // A plain TEST has no fixture, so the engine is reset here to leave no session behind.
    ivistandin_reset();
    constexpr ViSession vi = 4242;
    ViBoolean flag = 0;
    ViReal64 ohms[1] = {};
    ViInt32 numbers[1] = {};
    ViReal32 temperature = 0;
    char buffer[16] = "";
    // Each export is wrapped in a closure so that one loop can call all of them and report the
    // failing one by its index. The closures share the small buffers above.
    const std::vector<std::function<ViStatus()>> exports = {
        [&] { return kzSwitchHX6_RelayTest_InitializeForRelayTest(vi); },
        [&] { return kzSwitchHX6_RelayTest_ConfigureTestPorts(vi, 2); },
        [&] { return kzSwitchHX6_RelayTest_IsPathDetected(vi, &flag); },
        [&] { return kzSwitchHX6_RelayTest_MeasureResistance(vi, ohms); },
        [&] {
            // numbers serves as both the contacts and the counts.
            return kzSwitchHX6_RelayTest_ReadResistanceBaselines(vi, "K1", numbers, &temperature,
                                                                 numbers, ohms);
        },
        [&] {
            return kzSwitchHX6_RelayTest_WriteResistanceBaselines(vi, "K1", numbers, numbers, ohms,
                                                                  20.0f);
        },
        [&] {
            return kzSwitchHX6_GetInitiallyConnectedChannelStateForROSK(vi, sizeof buffer, buffer);
        },
    };
    for (size_t index = 0; index < exports.size(); ++index) {
        EXPECT_EQ(kInvalidSession, exports[index]()) << "export " << index;
    }
}

}  // namespace
