// The generic attribute providers without a PXI query library: what each entry ends up holding,
// alone and inside configuration transactions.
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/numeric/conversion/converter_policies.hpp>

#include "kzjsonconfig/Configuration.h"
#include "kzjsonconfig/ConfigurationFixture.h"
#include "kzjsonconfig/GenericProvidersFixture.h"
#include "kzjsonconfig/LockableFile.h"
#include "kzjsonconfig/MemoryDeviceIterator.h"
#include "kzjsonlh/JsonDocument.h"
#include "kzjsonlh/cJSONHolder.h"
#include "support/RaisedError.h"

namespace {

using kzjsonconfig::AttributeProviderInterface;
using kzjsonconfig::ConfigurationData;
using kzjsonconfig::DeviceIteratorInterface;
using kztest::MemoryDevice;
using kztest::MemoryDeviceIterator;

// A module as the driver reports it.
MemoryDevice module(const char* token, uint32_t bus) {
    // The interface path is the token under /dev/kz/, and the bus, device and function numbers and
    // the two link widths are what a reported entry's volatile section shows: bus 5 becomes
    // pci_bus 5, function 1 becomes pci_function 1, and the widths 1 and 4 become pci_link_width
    // and pci_max_link_width.
    return {token,
            std::string("/dev/kz/") + token,
            {{"pciDeviceID", 0xC4C4},
             {"pciSubsystemID", 30444},
             {"pciBusNumber", bus},
             {"pciDeviceNumber", 0},
             {"pciFunctionNumber", 1},
             {"pcieLinkWidth", 1},
             {"pcieMaxLinkWidth", 4}},
            {{"serialNumber", "01ABCDEF"}}};
}

// Both sections of one filled entry, each printed without whitespace so that it can be compared
// with a literal.
struct Filled {
    std::string persisted;
    std::string volatileSection;
};

// Fills one entry from its stored persisted text and a new volatile section; a new random UUID
// reads as {uuid}.
Filled fill(AttributeProviderInterface& provider, DeviceIteratorInterface* device,
            ConfigurationData& data, const char* stored) {
    // The holders own both trees, and the provider changes them in place, so a stored member that
    // the provider leaves alone comes back unchanged and in its stored position.
    kzjsonlh::cJSONHolder persisted(kzjsonlh::parse(stored));
    kzjsonlh::cJSONHolder volatileSection(kzjsonlh::createObject());
    provider.provide(device, data, persisted.get(), volatileSection.get());
    // The pattern matches a lowercase version 4 UUID in braces: the third group starts with 4 and
    // the fourth with 8, 9, a or b. A stored placeholder such as "{u}" does not match it and is
    // kept. The regex is static, so it is compiled only once.
    static const std::regex uuid(
        "\\{[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}\\}");
    return {std::regex_replace(kztest::compact(persisted.get()), uuid, "{uuid}"),
            kztest::compact(volatileSection.get())};
}

// The volatile section of an entry that has neither a reported device nor simulated true: not
// present, zero PCI numbers, -1 link widths and an empty interface path.
constexpr char kUnplacedVolatile[] =
    R"({"is_present":false,"pci_bus":0,"pci_device":0,"pci_function":0,)"
    R"("pci_link_width":-1,"pci_max_link_width":-1,"interface_path":""})";

// Appends its name to the shared log on each provide call and, if built to fail, then throws a
// runtime_error carrying that name. The order of the log therefore shows which children a
// composite ran and in what order.
class Recording : public AttributeProviderInterface {
public:
    Recording(std::vector<std::string>& log, const char* name, bool fails = false)
        : log_(log), name_(name), fails_(fails) {}
    void provide(DeviceIteratorInterface*, ConfigurationData&, cJSON*, cJSON*) override {
        log_.push_back(name_);
        if (fails_) {
            throw std::runtime_error(name_);
        }
    }

private:
    // A reference, so every recorder in a test writes to one vector, which must outlive them.
    std::vector<std::string>& log_;
    std::string name_;
    bool fails_;
};

TEST(CompositeAttributeProvider, RunsItsChildrenInOrderUntilOneFails) {
    std::vector<std::string> log;
    Recording a(log, "a");
    Recording b(log, "b");
    Recording failing(log, "failing", true);
    Recording never(log, "never");
    kzjsonconfig::CompositeAttributeProvider composite;
    // The same child is added twice and runs twice, so add does not fold duplicates together.
    for (AttributeProviderInterface* child : {&a, &b, &a}) {
        composite.add(child);
    }
    ConfigurationData data;
    // A null device is enough here, because the recorders ignore all of their arguments.
    fill(composite, nullptr, data, "{}");
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a"}));

    composite.add(&failing);
    composite.add(&never);
    log.clear();
    // The exception from failing leaves the composite before "never" is called, so the log ends at
    // "failing".
    EXPECT_THROW(fill(composite, nullptr, data, "{}"), std::runtime_error);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a", "failing"}));
}

// A stored persisted text with the compact persisted and volatile texts that the providers are
// expected to leave.
struct StoredCase {
    const char* name;
    const char* stored;
    const char* persisted;
    const char* volatileSection;
};

TEST(GenericAttributeProviders, StoredEntriesWithoutADeviceKeepWhatTheyHold) {
    // Case one: numbers that are not integers are cut toward zero (3.7 becomes 3 and -2.5 becomes
    // -2). Case two: missing members are appended after the stored ones, alias is not added, and a
    // stored uuid of 7 is kept. Case three: names are matched ignoring letter case, and those
    // members keep values of other types. Case four: device_id is added as 0, and a missing uuid
    // gets a new random one.
    const StoredCase cases[] = {
        {"a module that is gone",
         R"({"alias":"Bench","simulated":false,"serial_number":"S1","uuid":"{u}",)"
         R"("device_id":50372,"subsystem_id":30444,"pxi_chassis_number":3.7,)"
         R"("pxi_slot_number":-2.5,"debug_session_configuration":2,)"
         R"("debug_session_server_is_out_of_process":true,"configured_topology":"t"})",
         R"({"alias":"Bench","simulated":false,"serial_number":"S1","uuid":"{u}",)"
         R"("device_id":50372,"subsystem_id":30444,"pxi_chassis_number":3,)"
         R"("pxi_slot_number":-2,"debug_session_configuration":2,)"
         R"("debug_session_server_is_out_of_process":true,"configured_topology":"t"})",
         kUnplacedVolatile},
        {"a simulated module with the least stored", R"({"simulated":true,"uuid":7})",
         R"({"simulated":true,"uuid":7,"serial_number":"","device_id":0,"subsystem_id":0,)"
         R"("pxi_chassis_number":-1,"pxi_slot_number":-1,"debug_session_configuration":1,)"
         R"("debug_session_server_is_out_of_process":false})",
         R"({"is_present":true,"pci_bus":0,"pci_device":0,"pci_function":0,)"
         R"("pci_link_width":-1,"pci_max_link_width":-1,"interface_path":""})"},
        {"names in another letter case and values of other types",
         R"({"ALIAS":5,"Simulated":false,"UUID":null,"Debug_Session_Configuration":"x",)"
         R"("debug_session_server_is_out_of_process":0})",
         R"({"ALIAS":5,"Simulated":false,"UUID":null,"Debug_Session_Configuration":"x",)"
         R"("debug_session_server_is_out_of_process":0,"serial_number":"","device_id":0,)"
         R"("subsystem_id":0,"pxi_chassis_number":-1,"pxi_slot_number":-1})",
         kUnplacedVolatile},
        {"an entry with one of its two identity numbers", R"({"subsystem_id":30445})",
         R"({"subsystem_id":30445,"simulated":false,"serial_number":"","uuid":"{uuid}",)"
         R"("device_id":0,"pxi_chassis_number":-1,"pxi_slot_number":-1,)"
         R"("debug_session_configuration":1,"debug_session_server_is_out_of_process":false})",
         kUnplacedVolatile},
    };
    // One set of providers and one ConfigurationData are reused by every case in the loop.
    kztest::GenericAttributeProviders providers(nullptr);
    ConfigurationData data;
    for (const StoredCase& test : cases) {
        SCOPED_TRACE(test.name);
        const Filled filled = fill(providers, nullptr, data, test.stored);
        EXPECT_EQ(filled.persisted, test.persisted);
        EXPECT_EQ(filled.volatileSection, test.volatileSection);
    }
}

// With a device reported, serial_number takes the driver's value and the volatile section takes
// the module's numbers. Chassis and slot become -1 even though 4 and 5 were stored. Alias, the
// text "yes" for simulated, uuid 12 and the stored identity numbers 1 and 2 stay as they were.
TEST(GenericAttributeProviders, AReportedDeviceGetsWhatTheDriverOwnsAndKeepsTheRest) {
    kztest::GenericAttributeProviders providers(nullptr);
    ConfigurationData data;
    MemoryDeviceIterator device({module("PCI:a", 5)});
    const Filled filled =
        fill(providers, &device, data,
             R"({"Alias":"PXI4Slot5","simulated":"yes","serial_number":"OLD","uuid":12,)"
             R"("device_id":1,"subsystem_id":2,"pxi_chassis_number":4,"pxi_slot_number":5})");
    EXPECT_EQ(filled.persisted,
              R"({"Alias":"PXI4Slot5","simulated":"yes","serial_number":"01ABCDEF","uuid":12,)"
              R"("device_id":1,"subsystem_id":2,"pxi_chassis_number":-1,"pxi_slot_number":-1,)"
              R"("debug_session_configuration":1,"debug_session_server_is_out_of_process":false})");
    EXPECT_EQ(filled.volatileSection,
              R"({"is_present":true,"pci_bus":5,"pci_device":0,"pci_function":1,)"
              R"("pci_link_width":1,"pci_max_link_width":4,"interface_path":"/dev/kz/PCI:a"})");
}

// reported chooses whether the fill gets the module. linkWidth replaces the module's
// pcieLinkWidth. expectFailure receives the fill as a callable and checks how it fails.
struct FailureCase {
    const char* name;
    const char* stored;
    bool reported;
    uint32_t linkWidth;
    std::function<void(const std::function<void()>&)> expectFailure;
};

// The type-mismatch failure of a stored member: code -52004 with the constant
// jsonErrorsTypeMismatch.
void expectStatus(const std::function<void()>& load) {
    const kztest::RaisedError error = kztest::raisedBy(load);
    EXPECT_EQ(error.code, -52004);
    EXPECT_EQ(error.errorConstant, "jsonErrorsTypeMismatch");
}

TEST(GenericAttributeProviders, MembersThatCannotBeReadFailTheEntry) {
    // 2147483648 is one past the largest 32-bit signed int, and -2147483649 is one below the
    // smallest. The check therefore comes from a boost numeric conversion into int, both for
    // stored numbers and for the driver's unsigned link width. A slot number stored as text fails
    // whether or not a device is reported.
    const FailureCase cases[] = {
        {"simulated as a text", R"({"simulated":"true"})", false, 4, expectStatus},
        {"slot number as a text", R"({"pxi_slot_number":"2"})", false, 4, expectStatus},
        {"slot number as a text, reported", R"({"pxi_slot_number":"2"})", true, 4, expectStatus},
        {"chassis number too large", R"({"pxi_chassis_number":2147483648})", false, 4,
         [](const std::function<void()>& load) {
             EXPECT_THROW(load(), boost::numeric::positive_overflow);
         }},
        {"slot number too small", R"({"pxi_slot_number":-2147483649})", false, 4,
         [](const std::function<void()>& load) {
             EXPECT_THROW(load(), boost::numeric::negative_overflow);
         }},
        {"link width too large", "{}", true, 2147483648u,
         [](const std::function<void()>& load) {
             EXPECT_THROW(load(), boost::numeric::positive_overflow);
         }},
    };
    kztest::GenericAttributeProviders providers(nullptr);
    ConfigurationData data;
    for (const FailureCase& test : cases) {
        SCOPED_TRACE(test.name);
        // Each case starts from a fresh copy of the module, with only the link width changed.
        MemoryDevice reported = module("PCI:a", 5);
        reported.busNumbers["pcieLinkWidth"] = test.linkWidth;
        MemoryDeviceIterator device({reported});
        // The lambda captures by reference. The device is passed only when the case is reported,
        // and it is null otherwise.
        test.expectFailure(
            [&] { fill(providers, test.reported ? &device : nullptr, data, test.stored); });
    }
}

// load runs one whole transaction over the fixture's file and providers, then destroys it when it
// returns. The tests below read the file after load returns.
class GenericAttributeProvidersInTransactions : public testing::Test {
protected:
    void load(std::vector<MemoryDevice> devices) {
        MemoryDeviceIterator iterator(std::move(devices));
        const kzjsonconfig::Configuration transaction(&file, &iterator, &providers, nullptr);
    }
    std::string fileText() const { return kztest::readFile(path); }

    kztest::TemporaryFolder folder;
    // Members are initialized in declaration order: the path needs the folder, and the file needs
    // the path, so this order must stay.
    std::string path = folder.file("kzswitch.config");
    kzjsonconfig::LockableFile file{path.c_str(), true};
    kztest::GenericAttributeProviders providers{nullptr};
};

// Two new modules get the aliases Switch1 and Switch2, in the order they are listed. With nullptr
// passed to the providers, their chassis and slot numbers stay -1.
TEST_F(GenericAttributeProvidersInTransactions, NewModulesAreNumberedWithoutAPlace) {
    load({module("PCI:a", 5), module("PCI:b", 6)});
    kzjsonlh::cJSONHolder stored(kzjsonlh::parse(fileText()));
    const cJSON* devices = cJSON_GetObjectItem(stored.get(), "devices");
    for (const auto& [token, alias] :
         {std::pair<const char*, const char*>{"PCI:a", "Switch1"}, {"PCI:b", "Switch2"}}) {
        const cJSON* entry = cJSON_GetObjectItem(devices, token);
        EXPECT_STREQ(cJSON_GetStringValue(cJSON_GetObjectItem(entry, "alias")), alias);
        EXPECT_EQ(cJSON_GetNumberValue(cJSON_GetObjectItem(entry, "pxi_chassis_number")), -1);
        EXPECT_EQ(cJSON_GetNumberValue(cJSON_GetObjectItem(entry, "pxi_slot_number")), -1);
    }
}

// The failure names the member, the entry and the file, in its details and in the log.
TEST_F(GenericAttributeProvidersInTransactions, AStoredMemberOfTheWrongTypeFailsEveryLoad) {
    // member is spliced into the stored entry, and named is the message that the log and the
    // details must carry.
    const struct {
        const char* member;
        const char* named;  // as the log shows it; the details escape its quotes
    } cases[] = {{R"("simulated":"true")", R"(The member "simulated" is not a bool.)"},
                 {R"("pxi_slot_number":"2")", R"(The member "pxi_slot_number" is not a number.)"}};
    // Puts a backslash before each double quote. The next search starts at at + 2 because the
    // insert moves the quote one place right. For a"b, the quote at 1 gets a backslash there, the
    // quote moves to 2, and the search goes on from 3.
    const auto escaped = [](std::string text) {
        for (size_t at = text.find('"'); at != std::string::npos; at = text.find('"', at + 2)) {
            text.insert(at, 1, '\\');
        }
        return text;
    };
    for (const auto& [member, named] : cases) {
        SCOPED_TRACE(member);
        // The file is written in the configuration's own formatted print, so the comparison after
        // each failing load can require it to be byte for byte unchanged.
        const std::string stored = kztest::formatted(
            (std::string(R"({"version":1,"oldest_compatible_version":1,"devices":{"PCI:a":{)") +
             R"("alias":"Bench",)" + member + "}}}")
                .c_str());
        kztest::writeFile(path, stored);
        // The same stored member must fail the load both when the module is absent and when the
        // driver reports it.
        for (bool reported : {false, true}) {
            std::vector<MemoryDevice> devices;
            if (reported) {
                devices.push_back(module("PCI:a", 5));
            }
            // stderr is captured around the load alone, so the log checks see only what this load
            // printed.
            testing::internal::CaptureStderr();
            const kztest::RaisedError error = kztest::raisedBy([&] { load(devices); });
            const std::string log = testing::internal::GetCapturedStderr();
            EXPECT_EQ(error.code, -52004) << reported;
            // The details hold three entries in this order: the member's message, the device entry
            // and the file path.
            EXPECT_EQ(error.orderedData,
                      "[" + kztest::commentEntry(escaped(named)) + "," +
                          kztest::commentEntry(escaped(R"(In the device entry "PCI:a".)")) + "," +
                          kztest::stringUsageEntry("kUsageTypeFilePath", path) + "]");
            EXPECT_NE(log.find("Fatal configuration error!"), std::string::npos) << log;
            for (const std::string& text :
                 {std::string(named), std::string(R"(device entry "PCI:a")"), path}) {
                EXPECT_NE(log.find(text), std::string::npos) << text << " in " << log;
            }
            // A failed load leaves the stored file exactly as it was.
            EXPECT_EQ(fileText(), stored);
        }
    }
}

}  // namespace
