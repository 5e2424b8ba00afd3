/*
 * Declares the diagnostic device contract: boolean capability queries, each paired with the action
 * or getter it gates, plus calibration times, temperatures, text, credential and password
 * handling. The password and external calibration time setters have matching validity checks that
 * a caller can run before writing.
 */
#pragma once

#include <cstdint>
#include <string>

#include "sysapix/SysApiInterfaces.h"

namespace kzjsonconfig_sae {

// The object behind an item's reset, self-test and calibration requests and its diagnostic
// properties. Actions take the service request's pass-through, which no device reads. A device
// never checks its own flags first: whether to ask is the caller's choice.
class DiagnosticDeviceInterface {
public:
    // Virtual so an implementation can be deleted through a pointer to this interface.
    virtual ~DiagnosticDeviceInterface() = default;

    virtual bool canReset() const = 0;
    virtual void reset(void* passThrough) = 0;
    virtual bool canResetMode1() const = 0;
    virtual void resetMode1(void* passThrough) = 0;
    virtual bool canSelfTest() const = 0;
    virtual void selfTest(void* passThrough) = 0;
    virtual bool canSelfTestMode1() const = 0;
    virtual void selfTestMode1(void* passThrough) = 0;
    virtual bool canSelfTestMode2() const = 0;
    virtual void selfTestMode2(void* passThrough) = 0;
    virtual bool canSelfCalibrate() const = 0;
    virtual void selfCalibrate(void* passThrough) = 0;
    // Times are pqSysAttrTimestampUTC values of whole seconds plus a fraction.
    virtual pqSysAttrTimestampUTC getLastSelfCalibrationTime() = 0;
    virtual bool hasSelfCalibrationTemperature() const = 0;
    virtual double getSelfCalibrationTemperature() = 0;
    virtual bool supportsExternalCalibration() const = 0;
    virtual bool canWriteExternalCalibration() const = 0;
    virtual int32_t getExternalCalibrationInterval() const = 0;  // months
    virtual pqSysAttrTimestampUTC getLastExternalCalibrationTime() = 0;
    virtual pqSysAttrTimestampUTC getNextExternalCalibrationTime() = 0;
    virtual bool hasExternalCalibrationTemperature() const = 0;
    virtual double getExternalCalibrationTemperature() = 0;
    virtual bool hasCalibrationText() const = 0;
    virtual std::string getCalibrationText() = 0;
    virtual bool hasCalibrationCredential() const = 0;
    virtual std::string getCalibrationCredential() = 0;
    // Compares with the device's stored password; isValidCalibrationPassword instead judges a
    // proposed new one.
    virtual bool checkCalibrationPassword(const char* password) = 0;
    virtual bool isValidCalibrationPassword(const char* newPassword) = 0;
    virtual void setCalibrationPassword(const char* currentPassword, const char* newPassword) = 0;
    // Each check is separate from its setter; in the simulated device the setters store any value
    // given.
    virtual bool isValidLastExternalCalibrationTime(const pqSysAttrTimestampUTC& time) = 0;
    virtual void setLastExternalCalibrationTime(const pqSysAttrTimestampUTC& time) = 0;
    virtual bool isValidNextExternalCalibrationTime(const pqSysAttrTimestampUTC& time) = 0;
    virtual void setNextExternalCalibrationTime(const pqSysAttrTimestampUTC& time) = 0;
};

}  // namespace kzjsonconfig_sae
