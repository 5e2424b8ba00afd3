// PXI aliases and PXI place numbers over the stand-in PXI query library that this program links.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "errors/ScopedStatus.h"
#include "kzjsonconfig/ConfigurationFixture.h"
#include "kzjsonconfig/GenericProvidersFixture.h"
#include "kzjsonconfig/MemoryDeviceIterator.h"
#include "kzjsonconfig/PXIAlias.h"
#include "kzjsonlh/JsonDocument.h"
#include "kzjsonlh/cJSONHolder.h"
#include "kzqpxi/DynamicQPXILibrary.h"
#include "kzqpxi/StandinQpxi.h"

namespace {

using kzjsonconfig::ConfigurationData;
using kztest::MemoryDevice;
using kztest::MemoryDeviceIterator;

using LoggedCall = std::pair<std::string, std::vector<uint64_t>>;

// Turns each recorded library call into its entry-point name and argument list, so a whole call
// sequence can be compared in one EXPECT_EQ against handles taken from the recorded results.
std::vector<LoggedCall> loggedCalls() {
    std::vector<LoggedCall> logged;
    for (const kzqpxistandin_Call& call : kzqpxistandin::calls()) {
        logged.emplace_back(
            call.entryPoint,
            std::vector<uint64_t>(call.arguments, call.arguments + call.argumentCount));
    }
    return logged;
}

// A module at PCI address bus:0.1.
MemoryDevice module(uint32_t bus) {
    // Token and interface path both follow the bus: bus 5 gives PCI:5 and /dev/kz/5. The device ID
    // 0xC4C4 shows up as device_id 50372 once persisted.
    return {"PCI:" + std::to_string(bus),
            "/dev/kz/" + std::to_string(bus),
            {{"pciDeviceID", 0xC4C4},
             {"pciSubsystemID", 30444},
             {"pciBusNumber", bus},
             {"pciDeviceNumber", 0},
             {"pciFunctionNumber", 1},
             {"pcieLinkWidth", 1},
             {"pcieMaxLinkWidth", 4}},
            {{"serialNumber", "01ABCDEF"}}};
}

class PXIAttributesTest : public testing::Test {
protected:
    // Clears what earlier tests left in the library's record, and stops the test if loading
    // library_ reported a nonzero status code.
    void SetUp() override {
        kzqpxistandin_reset();
        ASSERT_EQ(loading_.code, 0) << loading_.text();
    }
    // The providers are destroyed first, so their session is closed before the checks that no
    // handle stays open and that no call used an unknown handle.
    void TearDown() override {
        providers_.reset();
        EXPECT_EQ(kzqpxistandin_openHandles(), 0);
        EXPECT_EQ(kzqpxistandin_unknownHandleUses(), 0);
        kzqpxistandin_reset();
    }

    // Built lazily, so a test can register devices or failures with the library before the
    // providers are made. Building them opens the session whose handle is the first recorded
    // result.
    kztest::GenericAttributeProviders& providers() {
        if (!providers_) {
            providers_ = std::make_unique<kztest::GenericAttributeProviders>(&library_);
        }
        return *providers_;
    }

    // The persisted section of one reported module after the providers filled it.
    std::string fillReported(uint32_t bus, const char* stored = "{}") {
        // Each call walks a fresh one-device iterator at the given bus; the volatile section is
        // kept in lastVolatile_ and the persisted one is returned.
        MemoryDeviceIterator device({module(bus)});
        kzjsonlh::cJSONHolder persisted(kzjsonlh::parse(stored));
        kzjsonlh::cJSONHolder volatileSection(kzjsonlh::createObject());
        providers().provide(&device, data_, persisted.get(), volatileSection.get());
        lastVolatile_ = kztest::compact(volatileSection.get());
        return kztest::compact(persisted.get());
    }

    // Declared before library_ because members are constructed in declaration order, and library_
    // reports its loading status into loading_ as it is built.
    kzerr::ScopedStatus loading_;
    kzqpxi::DynamicQPXILibrary library_{loading_};
    std::unique_ptr<kztest::GenericAttributeProviders> providers_;
    ConfigurationData data_;
    std::string lastVolatile_;
};

TEST_F(PXIAttributesTest, ANewModuleIsNamedAndPlacedByTheLibrary) {
    // The library places bus 5, device 0, function 1 at chassis 1, slot 2.
    kzqpxistandin_addDevice(5, 0, 1, 1, 2);
    providers();
    // The first recorded result is the session opened while the providers were built; the log is
    // then cleared so only fillReported's calls remain.
    const uint64_t providerSession = kzqpxistandin::calls().at(0).result;
    kzqpxistandin_clearCalls();

    const std::string persisted = fillReported(5);
    // The uuid differs on each run, so it is replaced by a placeholder; the pattern matches only a
    // braced version 4 uuid.
    static const std::regex uuid(
        "\\{[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}\\}");
    EXPECT_EQ(std::regex_replace(persisted, uuid, "{uuid}"),
              R"({"alias":"PXI1Slot2","simulated":false,"serial_number":"01ABCDEF",)"
              R"("uuid":"{uuid}","device_id":50372,"subsystem_id":30444,)"
              R"("pxi_chassis_number":1,"pxi_slot_number":2,"debug_session_configuration":1,)"
              R"("debug_session_server_is_out_of_process":false})");
    EXPECT_EQ(lastVolatile_,
              R"({"is_present":true,"pci_bus":5,"pci_device":0,"pci_function":1,)"
              R"("pci_link_width":1,"pci_max_link_width":4,"interface_path":"/dev/kz/5"})");

    // The alias on a session of its own, then the place on the provider's session.
    const auto calls = kzqpxistandin::calls();
    ASSERT_EQ(calls.size(), 10u);
    // Handles are only known once returned, so they are taken from the recorded results before the
    // expected list is built.
    const uint64_t aliasSession = calls[0].result;
    const uint64_t aliasDevice = calls[1].result;
    const uint64_t device = calls[6].result;
    EXPECT_EQ(loggedCalls(), (std::vector<LoggedCall>{
                                 {"kzqpxi_openPXISession", {1}},
                                 {"kzqpxi_openDeviceByAddr", {aliasSession, 0, 5, 0, 1}},
                                 {"kzqpxi_getU32Attribute", {aliasDevice, 0x1000}},
                                 {"kzqpxi_getU32Attribute", {aliasDevice, 0x2008}},
                                 {"kzqpxi_close", {aliasDevice}},
                                 {"kzqpxi_close", {aliasSession}},
                                 {"kzqpxi_openDeviceByAddr", {providerSession, 0, 5, 0, 1}},
                                 {"kzqpxi_getU32Attribute", {device, 0x1000}},
                                 {"kzqpxi_getU32Attribute", {device, 0x2008}},
                                 {"kzqpxi_close", {device}},
                             }));
}

// One placement reported by the library, the aliases already stored, and the alias and persisted
// place expected for it.
struct AliasCase {
    const char* name;
    uint32_t chassis;
    uint32_t slot;
    std::vector<const char*> storedAliases;
    const char* alias;
    const char* place;  // the persisted PXI members
};

TEST_F(PXIAttributesTest, AliasesAreUniqueAmongTheStoredOnesAndFallBackWithoutAPlace) {
    const AliasCase cases[] = {
        {"a free place",
         1,
         2,
         {"Switch1"},
         "PXI1Slot2",
         R"("pxi_chassis_number":1,"pxi_slot_number":2)"},
        {"taken in another case",
         1,
         2,
         {"pxi1slot2"},
         "PXI1Slot2_1",
         R"("pxi_chassis_number":1,"pxi_slot_number":2)"},
        {"taken with its first counter",
         1,
         2,
         {"PXI1Slot2_1", "PXI1SLOT2"},
         "PXI1Slot2_2",
         R"("pxi_chassis_number":1,"pxi_slot_number":2)"},
        {"chassis 0",
         0,
         3,
         {"Switch1"},
         "Switch2",
         R"("pxi_chassis_number":0,"pxi_slot_number":3)"},
        {"slot that reads as -1",
         2,
         0xFFFFFFFF,
         {},
         "Switch1",
         R"("pxi_chassis_number":2,"pxi_slot_number":-1)"},
    };
    for (const AliasCase& test : cases) {
        SCOPED_TRACE(test.name);
        // Each case registers the device at bus 7 anew; the end of the loop resets the providers
        // and then the library.
        kzqpxistandin_addDevice(7, 0, 1, test.chassis, test.slot);
        ConfigurationData data;
        int stored = 0;
        for (const char* alias : test.storedAliases) {
            const std::string persisted = std::string(R"({"alias":")") + alias + R"("})";
            data.addDeviceEntry(("stored" + std::to_string(++stored)).c_str(),
                                kzjsonlh::parse(persisted), kzjsonlh::createObject());
        }
        MemoryDeviceIterator device({module(7)});
        // With chassis 1 slot 2 the alias is PXI1Slot2, or the next numbered variant when a stored
        // alias matches it ignoring case. Chassis 0 or a slot read as 0xFFFFFFFF gives no PXI
        // alias, and the factory falls back to the first free SwitchN.
        EXPECT_EQ(providers().aliasFactory.createAlias(&device, data), test.alias);

        {
            kzjsonlh::cJSONHolder persisted(kzjsonlh::createObject());
            kzjsonlh::cJSONHolder volatileSection(kzjsonlh::createObject());
            // A separate PXIAttributeProvider on the same library writes the place by itself,
            // whatever alias was chosen; a slot read as 0xFFFFFFFF is persisted as -1.
            kzjsonconfig::PXIAttributeProvider pxi(&library_);
            pxi.provide(&device, data, persisted.get(), volatileSection.get());
            EXPECT_NE(kztest::compact(persisted.get()).find(test.place), std::string::npos)
                << kztest::compact(persisted.get());
        }
        // Resetting providers_ closes their session before the library's state is cleared for the
        // next case.
        providers_.reset();
        kzqpxistandin_reset();
    }
    // With data_ empty no suffix is needed, and chassis and slot appear without padding.
    EXPECT_EQ(kzjsonconfig::createPXIAlias(10, 12, data_), "PXI10Slot12");
}

TEST_F(PXIAttributesTest, AReportedModuleTakesTheLibrarysPlaceAndKeepsItsAlias) {
    kzqpxistandin_addDevice(5, 0, 1, 3, 9);
    // The stored alias, uuid and member order stay, while the library's place 3/9 overwrites the
    // stored 1/2 where those members already stood.
    EXPECT_EQ(fillReported(5, R"({"alias":"PXI1Slot2","uuid":"{u}","pxi_chassis_number":1,)"
                              R"("pxi_slot_number":2,"simulated":false})"),
              R"({"alias":"PXI1Slot2","uuid":"{u}","pxi_chassis_number":3,)"
              R"("pxi_slot_number":9,"simulated":false,"serial_number":"01ABCDEF",)"
              R"("device_id":50372,"subsystem_id":30444,"debug_session_configuration":1,)"
              R"("debug_session_server_is_out_of_process":false})");
}

TEST_F(PXIAttributesTest, AModuleTheLibraryCannotPlaceIsNumberedAndUnplaced) {
    struct Case {
        const char* name;
        const char* failingEntryPoint;  // null: the module is not in the library's table
        bool whileBuilding;             // fails only while the providers are built
    };
    const Case cases[] = {
        {"unknown address", nullptr, false},
        {"device not opened", "kzqpxi_openDeviceByAddr", false},
        {"place not read", "kzqpxi_getU32Attribute", false},
        {"provider without a session", "kzqpxi_openPXISession", true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        if (test.failingEntryPoint != nullptr) {
            kzqpxistandin_addDevice(5, 0, 1, 1, 2);
            kzqpxistandin_failCall(test.failingEntryPoint, -7);
        }
        providers();
        // For the session case the failure lasts only while the providers are built. The alias
        // factory's later session then opens and yields PXI1Slot2, while the place provider has no
        // session and persists -1/-1.
        if (test.whileBuilding) {
            kzqpxistandin_failCall(test.failingEntryPoint, 0);
        }
        const std::string persisted = fillReported(5);
        const bool aliasPlaced = test.whileBuilding;  // the alias has a session of its own
        EXPECT_NE(persisted.find(aliasPlaced ? R"("alias":"PXI1Slot2")" : R"("alias":"Switch1")"),
                  std::string::npos)
            << persisted;
        EXPECT_NE(persisted.find(R"("pxi_chassis_number":-1,"pxi_slot_number":-1)"),
                  std::string::npos)
            << persisted;
        providers_.reset();
        kzqpxistandin_reset();
    }
}

}  // namespace
