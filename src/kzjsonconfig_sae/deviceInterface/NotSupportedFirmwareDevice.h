#pragma once

#include <optional>
#include <string>

#include <boost/noncopyable.hpp>

#include "kzjsonconfig_sae/deviceInterface/DeviceCaches.h"
#include "kzjsonconfig_sae/deviceInterface/FirmwareDeviceInterface.h"

namespace kzjsonconfig_sae {

// The firmware device of a module that offers no firmware service: it knows no version, can do
// nothing and refuses every operation with E_NOTIMPL. Immutable, so it needs no lock.
class NotSupportedFirmwareDevice : public FirmwareDeviceInterface, private boost::noncopyable {
public:
    NotSupportedFirmwareDevice() = default;

    bool hasVersion() const override { return false; }
    // "" unless a version was set, which never happens.
    std::string getVersion() const override { return version_.value_or(std::string()); }
    bool canUpdate() const override { return false; }
    std::string getUpdateDescription() const override { return std::string(); }
    std::string getFirmwareInfo(bool detailed, uint32_t kind) override;
    bool canUpdateFromImage() const override { return false; }
    int32_t updateFromImage(const std::string& item, bool force, const std::string& text,
                            const std::vector<uint8_t>& image, int32_t option) override;
    bool canUpdateToVersion() const override { return false; }
    void updateToVersion(const std::string& item, bool force, const std::string& version) override;
    bool canApplyText() const override { return false; }
    int32_t applyText(const std::string& text) override;
    int32_t queryText(const std::string& text, int32_t* state, std::string* answer) override;

private:
    std::optional<std::string> version_;
};

// Gives every item a not-supported firmware device.
class NotSupportedFirmwareDeviceFactory : public FirmwareDeviceFactoryInterface,
                                          private boost::noncopyable {
public:
    FirmwareDeviceInterface* create(const char* const& token) override;
    void destroy(FirmwareDeviceInterface* device) override { delete device; }
};

}  // namespace kzjsonconfig_sae
