// A simulated module's calibration state, kept in memory from the moment the device is made.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "kzjsonconfig_sae/deviceInterface/SimulatedDiagnosticDevice.h"

namespace kzjsonconfig_sae {
namespace {

constexpr char kPassword[] = "k7";
constexpr char kCredential[] = "QmDrW0bnR6QrVEOwmAtcbIIwo5AesNVvfKVgb64teBAw+/";

// The password and credential every Calibrating device starts with, unless a test passes its own
// settings.
SimulatedDiagnosticDevice::CalibrationSettings settings() {
    return {kPassword, kCredential};
}

// Self-calibration with a temperature, external calibration writable, with texts.
class Calibrating : public SimulatedDiagnosticDevice {
public:
    // intervalMonths is the external calibration interval in months; the other constructor flags
    // are the same for every test here.
    explicit Calibrating(int32_t intervalMonths, CalibrationSettings given = settings())
        : SimulatedDiagnosticDevice(true, true, true, true, true, true, true, true, intervalMonths,
                                    true, true, true, true, std::move(given)) {}
};

TEST(SimulatedDiagnosticDeviceTest, NextCalibrationIsDueWholeDaysOfTheIntervalLater) {
    const struct {
        int32_t months;
        int64_t days;
    } cases[] = {{0, 0}, {1, 30}, {12, 365}, {24, 730}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.months);
        Calibrating device(c.months);
        const pqSysAttrTimestampUTC last = device.getLastExternalCalibrationTime();
        const pqSysAttrTimestampUTC next = device.getNextExternalCalibrationTime();
        // Compares whole seconds: a day is 86400 s, so 12 months must lie 365 × 86400 s apart.
        EXPECT_EQ(next.seconds - last.seconds, c.days * 86400);
        EXPECT_EQ(next.fraction, 0u);
        EXPECT_EQ(device.getExternalCalibrationInterval(), c.months);
    }
}

TEST(SimulatedDiagnosticDeviceTest, ANextDateMustFollowTheLastOne) {
    Calibrating device(12);
    const pqSysAttrTimestampUTC last = device.getLastExternalCalibrationTime();
    // A time equal to the last one is rejected, but one fraction later in the same second is
    // accepted, so the check is strictly after, down to fractions.
    EXPECT_FALSE(device.isValidNextExternalCalibrationTime(last));
    EXPECT_TRUE(device.isValidNextExternalCalibrationTime({last.fraction + 1, last.seconds}));
    // The largest fraction of the previous second is still earlier than the last time, so it is
    // rejected.
    EXPECT_FALSE(device.isValidNextExternalCalibrationTime({~uint64_t{0}, last.seconds - 1}));

    const pqSysAttrTimestampUTC earlier{0, last.seconds - 86400};
    // The setter stores the given time, and validity is then judged against the new value: one
    // second after it is accepted.
    device.setLastExternalCalibrationTime(earlier);
    EXPECT_EQ(device.getLastExternalCalibrationTime(), earlier);
    EXPECT_TRUE(device.isValidNextExternalCalibrationTime({0, earlier.seconds + 1}));
    // setNext accepts a time equal to the last one, which isValidNext rejects, so setting does not
    // apply that check.
    device.setNextExternalCalibrationTime(earlier);
    EXPECT_EQ(device.getNextExternalCalibrationTime(), earlier);
}

TEST(SimulatedDiagnosticDeviceTest, ALastDateMustLieBeforeTheCurrentSecond) {
    Calibrating device(12);
    bool now = true;
    bool secondBefore = false;
    pqSysAttrTimestampUTC before{};
    pqSysAttrTimestampUTC after{};
    do {  // again when the clock's second turned during the checks
        before = timestampNow();
        // The current instant is not a valid last time, while the final fraction of the previous
        // second is. The loop makes sure both are judged against the same second.
        now = device.isValidLastExternalCalibrationTime(before);
        secondBefore =
            device.isValidLastExternalCalibrationTime({~uint64_t{0}, before.seconds - 1});
        after = timestampNow();
    } while (before.seconds != after.seconds);
    EXPECT_FALSE(now);
    EXPECT_TRUE(secondBefore);
}

TEST(SimulatedDiagnosticDeviceTest, SelfCalibrationDrawsATemperatureFromItsSecond) {
    Calibrating device(12);
    // Before any self-calibration, the temperature reads exactly 45.0.
    EXPECT_EQ(device.getSelfCalibrationTemperature(), 45.0);
    double first = 0.0;
    double second = 0.0;
    pqSysAttrTimestampUTC firstTime{};
    pqSysAttrTimestampUTC secondTime{};
    do {
        device.selfCalibrate(nullptr);
        first = device.getSelfCalibrationTemperature();
        firstTime = device.getLastSelfCalibrationTime();
        device.selfCalibrate(nullptr);
        second = device.getSelfCalibrationTemperature();
        secondTime = device.getLastSelfCalibrationTime();
    } while (firstTime != secondTime);
    EXPECT_EQ(first, second);
    // Drawn temperatures stay in [44.8, 45.2), that is, within 0.2 of 45.
    EXPECT_GE(first, 44.8);
    EXPECT_LT(first, 45.2);
    // The recorded self-calibration time keeps whole seconds only.
    EXPECT_EQ(secondTime.fraction, 0u);
}

TEST(SimulatedDiagnosticDeviceTest, AcceptsOnlyTheGivenPasswordUntilItIsReplaced) {
    Calibrating device(12);
    EXPECT_TRUE(device.checkCalibrationPassword(kPassword));
    // Matching is exact: a prefix and a trailing space both fail.
    EXPECT_FALSE(device.checkCalibrationPassword("k"));
    EXPECT_FALSE(device.checkCalibrationPassword("k7 "));
    // Any proposed new password passes validation.
    EXPECT_TRUE(device.isValidCalibrationPassword("anything"));
    // The first argument is not checked: the replacement succeeds although it is not the current
    // password.
    device.setCalibrationPassword("not read", "replaced");
    EXPECT_FALSE(device.checkCalibrationPassword(kPassword));
    EXPECT_TRUE(device.checkCalibrationPassword("replaced"));
    EXPECT_EQ(device.getCalibrationCredential(), kCredential);
    EXPECT_EQ(device.getCalibrationText(), "This is a simulated device.");

    Calibrating withoutPassword(12, {});
    // A device made with empty settings accepts no password, not even the empty one.
    EXPECT_FALSE(withoutPassword.checkCalibrationPassword(""));
}

}  // namespace
}  // namespace kzjsonconfig_sae
