#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kzjsonconfig_sae {

// The object behind an item's firmware requests and firmware properties. The item asks
// canUpdate before every operation.
class FirmwareDeviceInterface {
public:
    virtual ~FirmwareDeviceInterface() = default;

    // Whether a current version text is known.
    virtual bool hasVersion() const = 0;
    virtual std::string getVersion() const = 0;
    // Whether the firmware can be updated at all.
    virtual bool canUpdate() const = 0;
    // Published with the update properties when updates are possible.
    virtual std::string getUpdateDescription() const = 0;
    virtual std::string getFirmwareInfo(bool detailed, uint32_t kind) = 0;
    virtual bool canUpdateFromImage() const = 0;
    virtual int32_t updateFromImage(const std::string& item, bool force, const std::string& text,
                                    const std::vector<uint8_t>& image, int32_t option) = 0;
    virtual bool canUpdateToVersion() const = 0;
    virtual void updateToVersion(const std::string& item, bool force,
                                 const std::string& version) = 0;
    virtual bool canApplyText() const = 0;
    virtual int32_t applyText(const std::string& text) = 0;
    virtual int32_t queryText(const std::string& text, int32_t* state, std::string* answer) = 0;
};

}  // namespace kzjsonconfig_sae
