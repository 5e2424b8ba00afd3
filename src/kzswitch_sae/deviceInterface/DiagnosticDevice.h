#pragma once

#include <string>
#include <utility>

#include <boost/noncopyable.hpp>

#include "kzjsonconfig_sae/deviceInterface/DiagnosticDeviceInterface.h"

namespace kzjsonconfig {
class SynchronizedConfigurationInterface;
}

namespace kzswitch_sae {

// An installed module's diagnostics: reset and self-test in the core library, loaded for each
// call; nothing else is supported. The device lives as long as the expert, so it reads the
// module's interface path and topology from the current configuration at every call: a module
// that appears later, or whose topology changes, is reached as it is now.
class DiagnosticDevice : public kzjsonconfig_sae::DiagnosticDeviceInterface,
                         private boost::noncopyable {
public:
    // The configuration is not owned and outlives the device.
    DiagnosticDevice(std::string token,
                     kzjsonconfig::SynchronizedConfigurationInterface* configuration)
        : token_(std::move(token)), configuration_(configuration) {}

    bool canReset() const override { return true; }
    void reset(void* passThrough) override;
    bool canResetMode1() const override { return false; }
    void resetMode1(void*) override {}
    bool canSelfTest() const override { return true; }
    void selfTest(void* passThrough) override;
    bool canSelfTestMode1() const override { return false; }
    void selfTestMode1(void*) override {}
    bool canSelfTestMode2() const override { return false; }
    void selfTestMode2(void*) override {}
    bool canSelfCalibrate() const override { return false; }
    void selfCalibrate(void*) override {}
    pqSysAttrTimestampUTC getLastSelfCalibrationTime() override { return {}; }
    bool hasSelfCalibrationTemperature() const override { return false; }
    double getSelfCalibrationTemperature() override { return 0.0; }
    bool supportsExternalCalibration() const override { return false; }
    bool canWriteExternalCalibration() const override { return false; }
    int32_t getExternalCalibrationInterval() const override { return 0; }
    pqSysAttrTimestampUTC getLastExternalCalibrationTime() override { return {}; }
    pqSysAttrTimestampUTC getNextExternalCalibrationTime() override { return {}; }
    bool hasExternalCalibrationTemperature() const override { return false; }
    double getExternalCalibrationTemperature() override { return 0.0; }
    bool hasCalibrationText() const override { return false; }
    std::string getCalibrationText() override { return {}; }
    bool hasCalibrationCredential() const override { return false; }
    std::string getCalibrationCredential() override { return {}; }
    bool checkCalibrationPassword(const char*) override { return false; }
    bool isValidCalibrationPassword(const char*) override { return false; }
    void setCalibrationPassword(const char*, const char*) override {}
    bool isValidLastExternalCalibrationTime(const pqSysAttrTimestampUTC&) override { return false; }
    void setLastExternalCalibrationTime(const pqSysAttrTimestampUTC&) override {}
    bool isValidNextExternalCalibrationTime(const pqSysAttrTimestampUTC&) override { return false; }
    void setNextExternalCalibrationTime(const pqSysAttrTimestampUTC&) override {}

private:
    const std::string token_;
    kzjsonconfig::SynchronizedConfigurationInterface* configuration_;
};

}  // namespace kzswitch_sae
