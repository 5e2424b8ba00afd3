/*
 * Keeps a simulated device's calibration state in memory: time stamps come from the system clock
 * in whole seconds, the next external calibration date is derived from the interval in months, and
 * self-calibration draws a temperature from a generator seeded by the clock. Self-calibration
 * state and external-calibration state each sit behind their own mutex, so readers of one never
 * wait for the other.
 */
#include "kzjsonconfig_sae/deviceInterface/SimulatedDiagnosticDevice.h"

#include <cmath>
#include <ctime>
#include <random>
#include <utility>

#include "kz/vbt/AbsoluteTime.h"

namespace kzjsonconfig_sae {

namespace {

// Added to the Unix seconds from std::time in every stamp made here.
constexpr int64_t kEpochOffset = kz::vbt::kUnixEpoch.seconds;
constexpr int64_t kSecondsPerDay = 86400;
constexpr double kLowestTemperature = 44.8;
constexpr double kHighestTemperature = 45.2;

pqSysAttrTimestampUTC laterBy(pqSysAttrTimestampUTC time, int32_t months) {
    // A month counts as 365/12 days, truncated toward zero: 12 months add 365 days, 1 month 30
    // days, 18 months 547 days; the fraction is kept.
    const auto days = static_cast<int64_t>(std::trunc(months / 12.0 * 365.0));
    time.seconds += days * kSecondsPerDay;
    return time;
}

// Seeded by the second, so two calibrations within one second read alike.
double drawTemperature(std::time_t seconds) {
    std::mt19937 generator(static_cast<uint32_t>(seconds));
    for (;;) {
        // A 32-bit draw divided by 2^32 lies in [0, 1), so 0 gives 44.8 and 2^31 gives 45.0.
        const double unit = static_cast<double>(generator()) / 4294967296.0;
        const double temperature =
            kLowestTemperature + unit * (kHighestTemperature - kLowestTemperature);
        // Redraws if rounding reaches the upper bound, keeping the result strictly below 45.2.
        if (temperature < kHighestTemperature) {
            return temperature;
        }
    }
}

}  // namespace

pqSysAttrTimestampUTC timestampNow() {
    return {0, static_cast<int64_t>(std::time(nullptr)) + kEpochOffset};
}

bool isLater(const pqSysAttrTimestampUTC& time, const pqSysAttrTimestampUTC& than) {
    if (time.seconds != than.seconds) {
        return time.seconds > than.seconds;
    }
    // Equal seconds fall back to the fraction; equal stamps are not later.
    return time.fraction > than.fraction;
}

// The last self and external calibration stamps read the clock separately, so they can differ by a
// second; the next date is computed from lastExternalCalibration_, which is initialised first
// because it is declared first.
SimulatedDiagnosticDevice::SimulatedDiagnosticDevice(
    bool resetMode0, bool resetMode1, bool selfTestMode0, bool selfTestMode1, bool selfTestMode2,
    bool selfCalibration, bool selfCalibrationTemperature, bool externalCalibration,
    int32_t intervalMonths, bool calibrationWritable, bool externalCalibrationTemperature,
    bool calibrationText, bool calibrationCredential, CalibrationSettings settings)
    : resetMode0_(resetMode0),
      resetMode1_(resetMode1),
      selfTestMode0_(selfTestMode0),
      selfTestMode1_(selfTestMode1),
      selfTestMode2_(selfTestMode2),
      selfCalibration_(selfCalibration),
      lastSelfCalibration_(timestampNow()),
      selfCalibrationTemperature_(selfCalibrationTemperature),
      externalCalibration_(externalCalibration),
      calibrationWritable_(calibrationWritable),
      intervalMonths_(intervalMonths),
      lastExternalCalibration_(timestampNow()),
      nextExternalCalibration_(laterBy(lastExternalCalibration_, intervalMonths)),
      externalCalibrationTemperature_(externalCalibrationTemperature),
      calibrationText_(calibrationText),
      calibrationCredential_(calibrationCredential),
      password_(std::move(settings.password)),
      credential_(std::move(settings.credential)) {}

void SimulatedDiagnosticDevice::selfCalibrate(void*) {
    const std::lock_guard<std::mutex> lock(selfCalibrationMutex_);
    // The clock is read once so the stored stamp and the temperature's seed share the same second.
    const std::time_t seconds = std::time(nullptr);
    lastSelfCalibration_ = {0, static_cast<int64_t>(seconds) + kEpochOffset};
    // Without the temperature flag, temperature_ keeps its previous value.
    if (selfCalibrationTemperature_) {
        temperature_ = drawTemperature(seconds);
    }
}

pqSysAttrTimestampUTC SimulatedDiagnosticDevice::getLastSelfCalibrationTime() {
    const std::lock_guard<std::mutex> lock(selfCalibrationMutex_);
    return lastSelfCalibration_;
}

double SimulatedDiagnosticDevice::getSelfCalibrationTemperature() {
    const std::lock_guard<std::mutex> lock(selfCalibrationMutex_);
    return temperature_;
}

pqSysAttrTimestampUTC SimulatedDiagnosticDevice::getLastExternalCalibrationTime() {
    const std::lock_guard<std::mutex> lock(externalCalibrationMutex_);
    return lastExternalCalibration_;
}

pqSysAttrTimestampUTC SimulatedDiagnosticDevice::getNextExternalCalibrationTime() {
    const std::lock_guard<std::mutex> lock(externalCalibrationMutex_);
    return nextExternalCalibration_;
}

bool SimulatedDiagnosticDevice::checkCalibrationPassword(const char* password) {
    const std::lock_guard<std::mutex> lock(externalCalibrationMutex_);
    // An empty stored password or a null argument fails every check.
    return !password_.empty() && password != nullptr && password_ == password;
}

void SimulatedDiagnosticDevice::setCalibrationPassword(const char*, const char* newPassword) {
    const std::lock_guard<std::mutex> lock(externalCalibrationMutex_);
    // A null new password stores the empty one, after which every check fails; currentPassword is
    // not read here.
    password_ = newPassword != nullptr ? newPassword : "";
}

bool SimulatedDiagnosticDevice::isValidLastExternalCalibrationTime(
    const pqSysAttrTimestampUTC& time) {
    // Reads no member, so it takes no lock; only seconds count, and a time within the current
    // second is not valid.
    return time.seconds < timestampNow().seconds;
}

void SimulatedDiagnosticDevice::setLastExternalCalibrationTime(const pqSysAttrTimestampUTC& time) {
    const std::lock_guard<std::mutex> lock(externalCalibrationMutex_);
    lastExternalCalibration_ = time;
}

bool SimulatedDiagnosticDevice::isValidNextExternalCalibrationTime(
    const pqSysAttrTimestampUTC& time) {
    const std::lock_guard<std::mutex> lock(externalCalibrationMutex_);
    // Compared with the last date stored at this moment, under the same lock that guards it.
    return isLater(time, lastExternalCalibration_);
}

void SimulatedDiagnosticDevice::setNextExternalCalibrationTime(const pqSysAttrTimestampUTC& time) {
    const std::lock_guard<std::mutex> lock(externalCalibrationMutex_);
    nextExternalCalibration_ = time;
}

}  // namespace kzjsonconfig_sae
