// An item's PCI location and PXI place: fixed when the tree is built, but for the chassis, which
// follows the shared configuration.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "errors/Exception.h"
#include "kzjsonconfig_sae/propertyProvider/PXIPropertyProvider.h"
#include "SnapshotSource.h"
#include "sysapihost/BagReader.h"
#include "sysapihost/HostBag.h"

namespace kzjsonconfig_sae {
namespace {

using sysapihost::BagValue;
using sysapihost::BagValues;

// The token's "1e4a" is expected back as 0x1E4A under 0x1003000 in the first test.
constexpr char kToken[] = "PCI:1e4a/5/0";
// The bus 5, device 0 and function 1 values are expected under 0x1018000 to 0x101a000, and the
// link widths 1 and 4 under 0x1030000 and 0x1031000.
constexpr char kVolatile[] = R"({"pci_bus": 5, "pci_device": 0, "pci_function": 1,
    "pci_link_width": 1, "pci_max_link_width": 4})";

// String values read back from a bag are optional wide strings, so the expected texts are built
// the same way.
BagValue text(const wchar_t* value) {
    return BagValue(std::optional<std::wstring>(value));
}

// For example, persisted(3, 7) gives {"pxi_chassis_number": 3, "pxi_slot_number": 7}.
std::string persisted(int32_t chassis, int32_t slot) {
    return R"({"pxi_chassis_number": )" + std::to_string(chassis) + R"(, "pxi_slot_number": )" +
           std::to_string(slot) + "}";
}

class PXIPropertyProviderTest : public testing::Test {
protected:
    std::unique_ptr<PXIPropertyProvider> build() {
        // Takes one snapshot, which source_.snapshots() counts. The entry is read from it during
        // construction, so the provider is built from the configuration as it stands now.
        const auto snapshot = source_.snapshot();
        return std::make_unique<PXIPropertyProvider>(kToken, &source_,
                                                     *snapshot->getDeviceEntry(kToken), 0, 0, 1, 0);
    }
    static BagValues written(PropertyProviderInterface& provider) {
        const auto bag = sysapihost::createHostBag();
        // refresh comes before each write, so a pending invalidation has taken effect when the
        // chassis is written.
        provider.refresh();
        provider.writeProperties(bag.get());
        return sysapihost::readBag(bag.get());
    }

    SnapshotSource source_;
};

TEST_F(PXIPropertyProviderTest, WritesTheLocationThePlaceAndTheFixedValues) {
    source_.add(kToken, persisted(3, 7), kVolatile);
    const auto provider = build();
    // The slot 7 is written as a number under 0x100b000. The chassis 3 is written as the text
    // "PXI3" under 0x100a000.
    EXPECT_EQ(written(*provider), (BagValues{{0x1002000, BagValue(uint32_t{1})},
                                             {0x1003000, BagValue(uint32_t{0x1E4A})},
                                             {0x1018000, BagValue(uint32_t{5})},
                                             {0x1019000, BagValue(uint32_t{0})},
                                             {0x101a000, BagValue(uint32_t{1})},
                                             {0x1030000, BagValue(int32_t{1})},
                                             {0x1031000, BagValue(int32_t{4})},
                                             {0x1079000, BagValue(int32_t{0})},
                                             {0x1078000, BagValue(int32_t{0})},
                                             {0x1048000, BagValue(int32_t{1})},
                                             {0x107a000, BagValue(uint32_t{0})},
                                             {0x100b000, BagValue(int32_t{7})},
                                             {0x100a000, text(L"PXI3")}}));
    const struct {
        uint32_t tag;
        int32_t answer;
    } cases[] = {{0x100a7ff, kHandled}, {0x100b000, kHandled}, {0x100c000, kNotHandled},
                 {0x1031fff, kHandled}, {0x1032000, kNotHandled}};
    for (const auto& c : cases) {
        EXPECT_EQ(provider->handles(c.tag), c.answer) << std::hex << c.tag;
    }
}

TEST_F(PXIPropertyProviderTest, TheChassisFollowsTheConfigurationOncePerInvalidation) {
    source_.add(kToken, persisted(3, 7), kVolatile);
    const auto provider = build();
    EXPECT_EQ(written(*provider).at(0x100a000), text(L"PXI3"));
    source_.add(kToken, persisted(4, 9), kVolatile);
    // Without an invalidation, refresh keeps the chassis it already read, so the new value 4 is
    // not seen.
    EXPECT_EQ(written(*provider).at(0x100a000), text(L"PXI3"));
    // Only the first refresh after the build took a snapshot. Later refreshes take one only after
    // an invalidation.
    EXPECT_EQ(source_.snapshots(), 2) << "the build's and one refresh's";
    provider->invalidate();
    const BagValues values = written(*provider);
    EXPECT_EQ(values.at(0x100a000), text(L"PXI4"));
    // The slot keeps the 7 read at build time, although the configuration now says 9.
    EXPECT_EQ(values.at(0x100b000), BagValue(int32_t{7})) << "read when the tree was built";
    source_.add(kToken, persisted(-1, 9), kVolatile);
    provider->invalidate();
    // A negative chassis is written as-is, giving "PXI-1".
    EXPECT_EQ(written(*provider).at(0x100a000), text(L"PXI-1"));
}

TEST_F(PXIPropertyProviderTest, AFailedRefreshKeepsTheOldChassisAndIsRetried) {
    source_.add(kToken, persisted(3, 7), kVolatile);
    const auto provider = build();
    // Takes up the first refresh after the build, so the next snapshot comes only from the
    // invalidation below.
    provider->refresh();
    source_.add(kToken, R"({"pxi_chassis_number": "4", "pxi_slot_number": 7})", kVolatile);
    provider->invalidate();
    try {
        // A chassis stored as text fails the read with -52004.
        provider->refresh();
        ADD_FAILURE() << "a text chassis was read";
    } catch (const kzerr::Exception& error) {
        EXPECT_EQ(error.status().code, -52004);
    }
    const auto bag = sysapihost::createHostBag();
    provider->writeProperties(bag.get());
    // A write without a successful refresh still gives the chassis from before the failure.
    EXPECT_EQ(sysapihost::readBag(bag.get()).at(0x100a000), text(L"PXI3"));
    source_.add(kToken, persisted(6, 7), kVolatile);
    // The failed refresh left the invalidation pending, so this refresh reads again without a new
    // invalidate and picks up 6.
    EXPECT_EQ(written(*provider).at(0x100a000), text(L"PXI6"));
}

TEST_F(PXIPropertyProviderTest, AnEntryWithoutAUsableLocationBuildsNothing) {
    const struct {
        std::string persisted;
        const char* volatileSection;
        int32_t code;
    } cases[] = {{R"({"pxi_chassis_number": 1})", kVolatile, -52006},
                 {persisted(1, 2), R"({"pci_bus": 5})", -52006},
                 {persisted(1, 2), R"({"pci_bus": "5", "pci_device": 0, "pci_function": 1,
                     "pci_link_width": 1, "pci_max_link_width": 4})", -52004}};
    for (const auto& c : cases) {
        // Adding the same token again replaces its entry, so each build sees only this case's
        // sections.
        source_.add(kToken, c.persisted, c.volatileSection);
        try {
            build();
            ADD_FAILURE() << c.persisted << c.volatileSection;
        } catch (const kzerr::Exception& error) {
            EXPECT_EQ(error.status().code, c.code) << c.persisted << c.volatileSection;
        }
    }
}

}  // namespace
}  // namespace kzjsonconfig_sae
