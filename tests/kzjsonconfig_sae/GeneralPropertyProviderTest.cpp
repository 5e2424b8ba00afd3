// An item's identity, fixed when its tree is built, and its alias, presence and removability,
// which follow the shared configuration.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "errors/Exception.h"
#include "kzjsonconfig_sae/propertyProvider/GeneralPropertyProvider.h"
#include "SnapshotSource.h"
#include "sysapihost/BagReader.h"
#include "sysapihost/HostBag.h"

namespace kzjsonconfig_sae {
namespace {

using sysapihost::BagValue;
using sysapihost::BagValues;

// The token is in "PCI:" form. Its display name, checked below, turns the first '/' into '-'.
constexpr char kToken[] = "PCI:0x1234/3/7";
// This GUID matches the "uuid" text that persisted() writes.
constexpr _GUID kGuid = {0x01234567, 0x89ab, 0xcdef, {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef}};

BagValue text(const std::string& value) {
    // Widens byte by byte, which is enough for the ASCII values these tests use.
    return BagValue(std::optional<std::wstring>(std::wstring(value.begin(), value.end())));
}

TEST(GeneralPropertyTextTest, DisplayNames) {
    const struct {
        const char* token;
        const char* name;
    } cases[] = {{"PCI:a/b/c", "PCI:a-b/c"}, {"USB:a/b", "USB:a-b"}, {"USB:abc", "USB:abc"},
                 {"XYZ:a/b", "XYZ:a/b"},     {"pci:a/b", "pci:a/b"}, {"PCI", "PCI"},
                 {"", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(displayName(c.token), c.name) << c.token;
    }
}

TEST(GeneralPropertyTextTest, SerialNumbers) {
    const struct {
        const char* stored;
        const char* reported;
    } cases[] = {{"", ""},
                 {"0", ""},
                 {"7", "00000007"},
                 {"1234", "00001234"},
                 {"00", "00000000"},
                 {"1234567", "01234567"},
                 {"12345678", "12345678"},
                 {"123456789", "123456789"}};
    for (const auto& c : cases) {
        EXPECT_EQ(normalizedSerialNumber(c.stored), c.reported) << c.stored;
    }
}

TEST(GeneralPropertyTextTest, Guids) {
    EXPECT_TRUE(guidOfText("{01234567-89ab-cdef-0123-456789abcdef}") == kGuid);
    EXPECT_TRUE(guidOfText("{01234567-89AB-CDEF-0123-456789ABCDEF}") == kGuid);
    // Missing braces, a non-hex digit, empty braces or an empty string all give _GUID{}.
    for (const char* malformed : {"", "01234567-89ab-cdef-0123-456789abcdef",
                                  "{01234567-89ab-cdef-0123-456789abcdeg}", "{}"}) {
        EXPECT_TRUE(guidOfText(malformed) == _GUID{}) << malformed;
    }
}

class GeneralPropertyProviderTest : public testing::Test {
protected:
    // Writes the persisted section with the fixed uuid and serial "1234". The simulated flag and
    // the alias vary, so tests can rename the device.
    static std::string persisted(bool simulated, const char* alias = "Switch1") {
        return std::string(R"({"alias": ")") + alias +
               R"(", "uuid": "{01234567-89ab-cdef-0123-456789abcdef}", "simulated": )" +
               (simulated ? "true" : "false") + R"(, "serial_number": "1234"})";
    }
    // Writes the volatile section with the interface path and the presence flag.
    static std::string volatileSection(bool present) {
        return std::string(R"({"interface_path": "/dev/kz/hx6_3", "is_present": )") +
               (present ? "true" : "false") + "}";
    }
    std::unique_ptr<GeneralPropertyProvider> build() {
        // Each build takes one snapshot, which the invalidation test counts. The constructor reads
        // the fixed members from that snapshot's entry for kToken.
        const auto snapshot = source_.snapshot();
        return std::make_unique<GeneralPropertyProvider>(kToken, &source_,
                                                         *snapshot->getDeviceEntry(kToken));
    }
    // Unlike the helpers in the other provider tests, this one does not refresh, so tests can see
    // the values written before any refresh.
    static BagValues written(PropertyProviderInterface& provider) {
        const auto bag = sysapihost::createHostBag();
        provider.writeProperties(bag.get());
        return sysapihost::readBag(bag.get());
    }

    SnapshotSource source_;
};

TEST_F(GeneralPropertyProviderTest, WritesTheFixedValuesAndTheDefaultsBeforeRefresh) {
    source_.add(kToken, persisted(false), volatileSection(true));
    const auto provider = build();
    // The fixed values come from the entry at build time: display name, GUID, interface path,
    // serial "00001234". The alias, presence and removability tags hold the defaults "", 0 and
    // false.
    EXPECT_EQ(written(*provider), (BagValues{{0x101d000, text("PCI:0x1234-3/7")},
                                             {0x1022000, BagValue(kGuid)},
                                             {0x1000a000, text("/dev/kz/hx6_3")},
                                             {0x1009000, BagValue(false)},
                                             {0x1007000, text("00001234")},
                                             {0x101f000, text("")},
                                             {0x1024000, BagValue(int32_t{0})},
                                             {0x1072000, BagValue(false)}}));
    provider->refresh();
    const BagValues values = written(*provider);
    EXPECT_EQ(values.at(0x101f000), text("Switch1"));
    EXPECT_EQ(values.at(0x1024000), BagValue(int32_t{1}));
}

TEST_F(GeneralPropertyProviderTest, RemovableWhenSimulatedOrAbsent) {
    const struct {
        bool simulated;
        bool present;
        bool removable;
    } cases[] = {{true, true, true}, {true, false, true}, {false, true, false}, {false, false, true}};
    for (const auto& c : cases) {
        // add replaces the entry for the same token, so each case builds its own provider from its
        // own entry.
        source_.add(kToken, persisted(c.simulated), volatileSection(c.present));
        const auto provider = build();
        provider->refresh();
        const BagValues values = written(*provider);
        EXPECT_EQ(values.at(0x1072000), BagValue(c.removable)) << c.simulated << c.present;
        EXPECT_EQ(values.at(0x1024000), BagValue(int32_t{c.present ? 1 : 0}));
    }
}

TEST_F(GeneralPropertyProviderTest, FollowsTheConfigurationOncePerInvalidation) {
    source_.add(kToken, persisted(false), volatileSection(true));
    const auto provider = build();
    provider->refresh();
    source_.add(kToken, persisted(true, "Renamed"), volatileSection(false));
    provider->refresh();
    // Refreshing again without an invalidation takes no new snapshot, so the alias stays
    // "Switch1".
    EXPECT_EQ(source_.snapshots(), 2) << "the build's and the first refresh's";
    EXPECT_EQ(written(*provider).at(0x101f000), text("Switch1"));
    provider->invalidate();
    provider->refresh();
    const BagValues values = written(*provider);
    EXPECT_EQ(values.at(0x101f000), text("Renamed"));
    // After an invalidation, the refresh reads the new alias, the absence (0) and the
    // removability. The simulated flag is now true.
    EXPECT_EQ(values.at(0x1024000), BagValue(int32_t{0}));
    EXPECT_EQ(values.at(0x1072000), BagValue(true));
    EXPECT_EQ(values.at(0x1009000), BagValue(false)) << "fixed when the tree was built";
}

TEST_F(GeneralPropertyProviderTest, AFailedRefreshIsRetried) {
    source_.add(kToken, persisted(false), volatileSection(true));
    const auto provider = build();
    // With the entry gone, the refresh throws. The next refresh tries again rather than keeping
    // the failure.
    source_.data().removeDeviceEntry(kToken);
    EXPECT_THROW(provider->refresh(), kzerr::Exception);
    // "is_present" is a number here rather than a bool, so the refresh fails with -52004.
    source_.add(kToken, persisted(false), R"({"interface_path": "", "is_present": 1})");
    try {
        provider->refresh();
        ADD_FAILURE() << "a mistyped presence was read";
    } catch (const kzerr::Exception& error) {
        EXPECT_EQ(error.status().code, -52004);
    }
    EXPECT_EQ(written(*provider).at(0x101f000), text("Switch1")) << "replaced before the failure";
    source_.add(kToken, persisted(false), volatileSection(false));
    provider->refresh();
    // Once the entry is well formed again, the refresh succeeds and reports absence as 0.
    EXPECT_EQ(written(*provider).at(0x1024000), BagValue(int32_t{0}));
}

TEST_F(GeneralPropertyProviderTest, AnEntryWithoutAFixedMemberBuildsNothing) {
    const struct {
        std::string persisted;
        std::string volatileSection;
        int32_t code;
    } cases[] = {
        {R"({"alias": "", "simulated": false, "serial_number": ""})", volatileSection(true),
         -52006},
        {persisted(false), R"({"is_present": true})", -52006},
        {R"({"alias": "", "uuid": 5, "simulated": false, "serial_number": ""})",
         volatileSection(true), -52004},
        {R"({"alias": "", "uuid": "", "simulated": "no", "serial_number": ""})",
         volatileSection(true), -52004},
    };
    for (const auto& c : cases) {
        source_.add(kToken, c.persisted, c.volatileSection);
        try {
            // build itself must throw, so no provider exists for such an entry.
            build();
            ADD_FAILURE() << c.persisted << c.volatileSection;
        } catch (const kzerr::Exception& error) {
            EXPECT_EQ(error.status().code, c.code) << c.persisted << c.volatileSection;
        }
    }
}

TEST_F(GeneralPropertyProviderTest, ServesTheFollowedTagsExactlyAndTheFixedOnesByRange) {
    source_.add(kToken, persisted(false), volatileSection(true));
    const auto provider = build();
    const struct {
        uint32_t tag;
        int32_t answer;
    } cases[] = {{0x101f000, kHandled},    {0x101f001, kNotHandled}, {0x1024000, kHandled},
                 {0x1072fff, kNotHandled}, {0x1007000, kHandled},    {0x1007fff, kHandled},
                 {0x101d123, kHandled},    {0x1008000, kNotHandled}};
    for (const auto& c : cases) {
        EXPECT_EQ(provider->handles(c.tag), c.answer) << std::hex << c.tag;
    }
}

}  // namespace
}  // namespace kzjsonconfig_sae
