// Firmware properties over the not-supported device that every item has, and over a device that
// knows its version and can be updated.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "kzjsonconfig_sae/deviceInterface/NotSupportedFirmwareDevice.h"
#include "kzjsonconfig_sae/propertyProvider/FirmwarePropertyProvider.h"
#include "sysapihost/BagReader.h"
#include "sysapihost/HostBag.h"
#include "sysapix/HResultException.h"

namespace kzjsonconfig_sae {
namespace {

using sysapihost::BagValue;
using sysapihost::BagValues;

// Wraps a wide string as the optional text value that readBag reports for string properties.
BagValue text(const wchar_t* value) {
    return BagValue(std::optional<std::wstring>(value));
}

// Refreshes before writing into a fresh bag. Each call therefore shows what the provider writes
// after a refresh, read back as a tag-to-value map.
BagValues written(PropertyProviderInterface& provider) {
    const auto bag = sysapihost::createHostBag();
    provider.refresh();
    provider.writeProperties(bag.get());
    return sysapihost::readBag(bag.get());
}

constexpr uint32_t kNotImpl = 0x80004001u;

// Returns the HRESULT of an HResultException thrown by `call`, as uint32_t so it compares with
// kNotImpl. Returns 0 if nothing is thrown. Any other exception type escapes and fails the test.
template <class Call>
uint32_t hresultOf(Call call) {
    try {
        call();
    } catch (const sysapix::HResultException& error) {
        return static_cast<uint32_t>(error.hresult());
    }
    return 0;
}

TEST(NotSupportedFirmwareDeviceTest, KnowsNothingAndRefusesEveryOperation) {
    NotSupportedFirmwareDeviceFactory factory;
    // The factory hands out a raw pointer, which is given back to destroy at the end. destroy must
    // also accept nullptr.
    FirmwareDeviceInterface* device = factory.create("PCI:1/2");
    EXPECT_FALSE(device->hasVersion());
    EXPECT_EQ(device->getVersion(), "");
    EXPECT_FALSE(device->canUpdate());
    EXPECT_EQ(device->getUpdateDescription(), "");
    EXPECT_FALSE(device->canUpdateFromImage());
    EXPECT_FALSE(device->canUpdateToVersion());
    EXPECT_FALSE(device->canApplyText());
    // These are the out-parameters for queryText.
    int32_t state = 0;
    std::string answer;
    EXPECT_EQ(hresultOf([&] { device->getFirmwareInfo(true, 1); }), kNotImpl);
    EXPECT_EQ(hresultOf([&] { device->updateFromImage("i", false, "", {1, 2}, 0); }), kNotImpl);
    EXPECT_EQ(hresultOf([&] { device->updateToVersion("i", false, "2.0"); }), kNotImpl);
    EXPECT_EQ(hresultOf([&] { device->applyText("x"); }), kNotImpl);
    EXPECT_EQ(hresultOf([&] { device->queryText("x", &state, &answer); }), kNotImpl);
    factory.destroy(device);
    factory.destroy(nullptr);
}

TEST(FirmwarePropertyProviderTest, TheNotSupportedDevicePublishesThatNoUpdateIsPossible) {
    NotSupportedFirmwareDevice device;
    FirmwarePropertyProvider provider(&device);
    // Without a version, the version tag 0x102f000 is not written at all. With no update possible,
    // the remaining three tags hold false and zeros.
    EXPECT_EQ(written(provider), (BagValues{{0x104a000, BagValue(false)},
                                            {0x108d000, BagValue(uint32_t{0})},
                                            {0x108e000, BagValue(uint32_t{0})}}));
    const struct {
        uint32_t tag;
        int32_t answer;
    } cases[] = {{0x104a000, kHandled},    {0x108e010, kHandled},    {0x108dfff, kHandled},
                 {0x102f000, kNotHandled}, {0x104b000, kNotHandled}, {0x104c000, kNotHandled}};
    for (const auto& c : cases) {
        EXPECT_EQ(provider.handles(c.tag), c.answer) << std::hex << c.tag;
    }
}

// A device with a version that can be updated; its version read may fail.
class UpdatableDevice : public NotSupportedFirmwareDevice {
public:
    // Overrides only the version and update queries. The operations are still the refusing ones
    // inherited from the not-supported device.
    bool hasVersion() const override { return true; }
    std::string getVersion() const override {
        // The count is raised before the failure check, so a failed read is counted too.
        ++reads;
        if (failing) {
            throw std::runtime_error("no answer");
        }
        return version;
    }
    bool canUpdate() const override { return updatable; }
    std::string getUpdateDescription() const override { return "Use the updater"; }

    std::string version = "1.2.3";
    bool updatable = true;
    bool failing = false;
    // Mutable, because getVersion is const.
    mutable int reads = 0;
};

TEST(FirmwarePropertyProviderTest, AnUpdatableDeviceServesAllSixTags) {
    UpdatableDevice device;
    FirmwarePropertyProvider provider(&device);
    // Only a device that has a version and can update adds the description tag 0x104b000 and the
    // int 0 at 0x104c000.
    EXPECT_EQ(written(provider), (BagValues{{0x102f000, text(L"1.2.3")},
                                            {0x104a000, BagValue(true)},
                                            {0x108d000, BagValue(uint32_t{1})},
                                            {0x108e000, BagValue(uint32_t{1})},
                                            {0x104b000, text(L"Use the updater")},
                                            {0x104c000, BagValue(int32_t{0})}}));
    // A version tag anywhere in the 0x102f000 block, such as 0x102f7ff, is handled.
    EXPECT_EQ(provider.handles(0x102f7ff), kHandled);

    UpdatableDevice fixed;
    fixed.updatable = false;
    FirmwarePropertyProvider versionOnly(&fixed);
    // With canUpdate false, the update tags fall back to false and zeros, and the description and
    // state tags are left out.
    EXPECT_EQ(written(versionOnly), (BagValues{{0x102f000, text(L"1.2.3")},
                                               {0x104a000, BagValue(false)},
                                               {0x108d000, BagValue(uint32_t{0})},
                                               {0x108e000, BagValue(uint32_t{0})}}));
}

TEST(FirmwarePropertyProviderTest, TheVersionIsReadOncePerInvalidationAndDroppedWhenItFails) {
    UpdatableDevice device;
    FirmwarePropertyProvider provider(&device);
    const auto bag = sysapihost::createHostBag();
    // No refresh has happened yet, so no version has been read and the tag is absent.
    provider.writeProperties(bag.get());
    EXPECT_EQ(sysapihost::readBag(bag.get()).count(0x102f000), 0u) << "not read yet";
    written(provider);
    // Without an invalidation, the next refresh keeps the cached "1.2.3", and the device has been
    // read just once across two refreshes.
    device.version = "2.0";
    EXPECT_EQ(written(provider).at(0x102f000), text(L"1.2.3"));
    EXPECT_EQ(device.reads, 1);
    device.failing = true;
    // After an invalidation, a failing read drops the tag instead of keeping "1.2.3".
    provider.invalidate();
    EXPECT_EQ(written(provider).count(0x102f000), 0u);
    device.failing = false;
    provider.invalidate();
    EXPECT_EQ(written(provider).at(0x102f000), text(L"2.0"));
    // The reads are the first success, the failure and this success: three.
    EXPECT_EQ(device.reads, 3);
}

}  // namespace
}  // namespace kzjsonconfig_sae
