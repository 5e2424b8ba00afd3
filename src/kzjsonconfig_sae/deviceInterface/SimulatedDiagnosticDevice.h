/*
 * Declares a simulated diagnostic device whose capabilities are fixed at construction and whose
 * actions, apart from self-calibration, do nothing. Calibration dates, the self-calibration
 * temperature and the password change at run time behind two mutexes, while every flag and the
 * credential stay const; the free helpers timestampNow and isLater build and compare its time
 * stamps.
 */
#pragma once

#include <mutex>
#include <string>

#include <boost/noncopyable.hpp>

#include "kzjsonconfig_sae/deviceInterface/DiagnosticDeviceInterface.h"

namespace kzjsonconfig_sae {

// A simulated module's diagnostics, kept in memory only: its calibration dates start when the
// device is made and its changes end with it.
class SimulatedDiagnosticDevice : public DiagnosticDeviceInterface, private boost::noncopyable {
public:
    // Given by whoever enables calibration, so that no secret is built into the product. Without
    // a password the device accepts none until one is set.
    struct CalibrationSettings {
        std::string password;
        std::string credential;
    };

    // Each flag maps to one can, has or supports query; intervalMonths sets both the reported
    // interval and the initial gap between the last and next external calibration.
    SimulatedDiagnosticDevice(bool resetMode0, bool resetMode1, bool selfTestMode0,
                              bool selfTestMode1, bool selfTestMode2, bool selfCalibration,
                              bool selfCalibrationTemperature, bool externalCalibration,
                              int32_t intervalMonths, bool calibrationWritable,
                              bool externalCalibrationTemperature, bool calibrationText,
                              bool calibrationCredential, CalibrationSettings settings = {});

    bool canReset() const override { return resetMode0_; }
    // Actions other than self-calibration have no effect.
    void reset(void*) override {}
    bool canResetMode1() const override { return resetMode1_; }
    void resetMode1(void*) override {}
    bool canSelfTest() const override { return selfTestMode0_; }
    void selfTest(void*) override {}
    bool canSelfTestMode1() const override { return selfTestMode1_; }
    void selfTestMode1(void*) override {}
    bool canSelfTestMode2() const override { return selfTestMode2_; }
    void selfTestMode2(void*) override {}
    bool canSelfCalibrate() const override { return selfCalibration_; }
    void selfCalibrate(void* passThrough) override;
    // Returned by value under the lock, so the caller gets a consistent copy.
    pqSysAttrTimestampUTC getLastSelfCalibrationTime() override;
    bool hasSelfCalibrationTemperature() const override { return selfCalibrationTemperature_; }
    double getSelfCalibrationTemperature() override;
    bool supportsExternalCalibration() const override { return externalCalibration_; }
    bool canWriteExternalCalibration() const override { return calibrationWritable_; }
    int32_t getExternalCalibrationInterval() const override { return intervalMonths_; }
    pqSysAttrTimestampUTC getLastExternalCalibrationTime() override;
    pqSysAttrTimestampUTC getNextExternalCalibrationTime() override;
    bool hasExternalCalibrationTemperature() const override {
        return externalCalibrationTemperature_;
    }
    // A fixed value, returned whether or not the temperature flag is set.
    double getExternalCalibrationTemperature() override { return 45.32; }
    bool hasCalibrationText() const override { return calibrationText_; }
    std::string getCalibrationText() override { return "This is a simulated device."; }
    bool hasCalibrationCredential() const override { return calibrationCredential_; }
    // Const for the device's life, so it is read without a lock.
    std::string getCalibrationCredential() override { return credential_; }
    bool checkCalibrationPassword(const char* password) override;
    // Accepts any proposed password, null included.
    bool isValidCalibrationPassword(const char*) override { return true; }
    void setCalibrationPassword(const char* currentPassword, const char* newPassword) override;
    bool isValidLastExternalCalibrationTime(const pqSysAttrTimestampUTC& time) override;
    void setLastExternalCalibrationTime(const pqSysAttrTimestampUTC& time) override;
    bool isValidNextExternalCalibrationTime(const pqSysAttrTimestampUTC& time) override;
    void setNextExternalCalibrationTime(const pqSysAttrTimestampUTC& time) override;

private:
    const bool resetMode0_;
    const bool resetMode1_;
    const bool selfTestMode0_;
    const bool selfTestMode1_;
    const bool selfTestMode2_;
    const bool selfCalibration_;
    // Guards lastSelfCalibration_ and temperature_.
    std::mutex selfCalibrationMutex_;
    pqSysAttrTimestampUTC lastSelfCalibration_;
    const bool selfCalibrationTemperature_;
    // Reported until the first self-calibration with the temperature flag set replaces it.
    double temperature_ = 45.0;
    const bool externalCalibration_;
    // Guards both external calibration dates and password_.
    std::mutex externalCalibrationMutex_;
    const bool calibrationWritable_;
    // Used as given; a count of -1 puts the initial next date 30 days before the last.
    const int32_t intervalMonths_;
    // Must stay declared before nextExternalCalibration_, whose initialiser reads it.
    pqSysAttrTimestampUTC lastExternalCalibration_;
    pqSysAttrTimestampUTC nextExternalCalibration_;
    const bool externalCalibrationTemperature_;
    const bool calibrationText_;
    const bool calibrationCredential_;
    std::string password_;
    const std::string credential_;
};

// The clock in whole seconds as a time stamp (fraction 0).
pqSysAttrTimestampUTC timestampNow();

// Seconds first, then the fraction.
bool isLater(const pqSysAttrTimestampUTC& time, const pqSysAttrTimestampUTC& than);

}  // namespace kzjsonconfig_sae
