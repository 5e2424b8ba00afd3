#pragma once

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "kzjsonconfig_sae/deviceInterface/DiagnosticDeviceInterface.h"
#include "kzjsonconfig_sae/propertyProvider/PropertyProviderInterface.h"

namespace kzjsonconfig_sae {

// An item's diagnostic and calibration capabilities, asked of its device once when built, and
// its calibration dates, temperatures and texts, read again only when the service asks for them.
// Accepts changes of the external calibration dates and password against the current password.
class DiagnosticPropertyProvider : public PropertyProviderInterface {
public:
    // The device is not owned and outlives the provider.
    explicit DiagnosticPropertyProvider(DiagnosticDeviceInterface* device);

    // Exact tags.
    int32_t handles(uint32_t tag) override;
    void invalidate() override {}
    void writeProperties(IpqSysPropertyBag4* bag) override;
    void refresh() override {}
    // Each tag selects the value of its base tag; a failing read publishes the value's fallback.
    bool updateProperties(const std::vector<uint32_t>& tags) override;
    void setProperties(IpqSysPropertyBag4* request, const std::vector<uint32_t>& tags,
                       bool validateOnly, std::set<uint32_t>& consumed, bool* changed,
                       std::string* message) override;

private:
    struct Temperature {
        bool served = false;
        double value = 0.0;
        bool valid = false;
    };
    struct Text {
        bool served = false;
        std::string value;
        bool valid = false;
    };
    struct Time {
        bool served = false;
        pqSysAttrTimestampUTC value{};
    };

    bool updateTime(Time& cell, pqSysAttrTimestampUTC (DiagnosticDeviceInterface::*read)());
    bool updateTemperature(Temperature& cell, double (DiagnosticDeviceInterface::*read)());
    bool updateCalibrationText();
    bool updateCredential();
    // The request's current password when it is the device's; raises InvCalCredentialsException.
    std::string checkCredentials(IpqSysPropertyBag4* request) const;
    void setTime(IpqSysPropertyBag4* request, uint32_t tag, bool validateOnly,
                 std::set<uint32_t>& consumed,
                 bool (DiagnosticDeviceInterface::*isValid)(const pqSysAttrTimestampUTC&),
                 void (DiagnosticDeviceInterface::*store)(const pqSysAttrTimestampUTC&));

    DiagnosticDeviceInterface* device_;
    std::mutex mutex_;
    // Fixed at construction.
    uint32_t resetModes_ = 0;
    uint32_t selfTestModes_ = 0;
    bool selfCalibration_ = false;
    bool externalCalibration_ = false;
    bool writable_ = false;
    int32_t intervalMonths_ = -1;
    // Guarded by mutex_.
    Time lastSelfCalibration_;
    Temperature selfCalibrationTemperature_;
    Time lastExternalCalibration_;
    Time nextExternalCalibration_;
    Temperature externalCalibrationTemperature_;
    Text calibrationText_;
    Text credential_;
    std::set<uint32_t> constantTags_;
    std::set<uint32_t> rereadTags_;
};

}  // namespace kzjsonconfig_sae
