// The provider tree of a switch module, built from a snapshot of the shared configuration, and
// the items that the item factory makes with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "errors/Exception.h"
#include "kzjsonconfig/ConfigurationErrors.h"
#include "kzjsonconfig_sae/ModelNameAndModelNumberMapper.h"
#include "kzjsonconfig_sae/StoredConfiguration.h"
#include "kzjsonconfig_sae/deviceInterface/NotSupportedFirmwareDevice.h"
#include "kzjsonconfig_sae/deviceInterface/SimulatedDiagnosticDevice.h"
#include "kzjsonconfig_sae/systemAPIExpert/ItemFactory.h"
#include "kzswitch_sae/HardwareDeviceFactory.h"
#include "kzswitch_sae/PropertyProviderFactory.h"
#include "kzswitch_sae/SwitchModels.h"
#include "sysapihost/BagReader.h"
#include "sysapihost/HostBag.h"
#include "sysapix/HResultException.h"
#include "sysapix/propbag/CpqDynamicPropertyBag.h"
#include "sysapix/propbag/PropertyBagHandle.h"

namespace kzswitch_sae {
namespace {

using kzjsonconfig_sae::PropertyProviderInterface;
using sysapihost::BagValue;
using sysapihost::BagValues;

// Key under which each test stores its entry and the token the factory is asked to build a tree
// for.
constexpr char kToken[] = "3f1c2a9e-0b7d-4e55-9a61-2d8c4f0e7b13";
// The volatile section every entry gets; its interface_path is the text the tree is expected to
// write under kInterfacePath.
constexpr char kVolatile[] = R"({"is_present": true, "interface_path": "/dev/kz/hx6_3",
    "pci_bus": 0, "pci_device": 0, "pci_function": 0, "pci_link_width": -1,
    "pci_max_link_width": -1})";
constexpr uint32_t kModelName = 0x1006000;
constexpr uint32_t kInterfacePath = 0x1070000;
constexpr uint32_t kTopology = 0x10004000;
// Tags that the tree writes, and claims through handles(), only when the entry's model number
// names a known model.
constexpr uint32_t kRelayTestKinds[] = {0x1000b000, 0x1000c000};
constexpr uint32_t kDebugConfiguration = 0x10002000;
constexpr uint32_t kLastExternal = 0x1015000;

// A simulated module's persisted section with the given members in place of the usual ones.
std::string persisted(const std::string& subsystemId = "30447",
                      const std::string& uuid = "\"{01234567-89ab-cdef-0123-456789abcdef}\"",
                      bool withTopology = true) {
    // The uuid and subsystem_id arguments are pasted into the JSON without quotes being added, so
    // the caller decides their type: "\"30447\"" makes a text subsystem_id and "5" makes a numeric
    // uuid.
    std::string text = R"({"alias": "Sim1", "simulated": true, "serial_number": "", "uuid": )" +
                       uuid + R"(, "pxi_chassis_number": 1, "pxi_slot_number": 2,
        "debug_session_configuration": 1, "debug_session_server_is_out_of_process": false)";
    // An empty subsystemId leaves the key out entirely, which is how the tests get the -52006
    // status.
    if (!subsystemId.empty()) {
        text += R"(, "subsystem_id": )" + subsystemId;
    }
    if (withTopology) {
        text += R"(, "configured_topology": "2-Wire 32x1 Mux")";
    }
    return text + "}";
}

// Self-tests and calibrates, and guards its calibration dates with a password.
class CalibratingDevice : public kzjsonconfig_sae::SimulatedDiagnosticDevice {
public:
    CalibratingDevice()
        : SimulatedDiagnosticDevice(true, false, true, false, false, true, true, true, 12, true,
                                    true, true, true, {"k7", "credential"}) {}
};

// Builds a fresh Product for any key it is given, ignoring the key; the object belongs to the
// caller until it is passed back to destroy.
template <class Interface, class Product>
class TestFactory : public atut::FactoryInterface<const char*, Interface> {
public:
    Interface* create(const char* const&) override { return new Product(); }
    void destroy(Interface* device) override { delete device; }
};

class PropertyProviderFactoryTest : public testing::Test {
protected:
    // The mapper must hold the switch models before any tree is built, since the model name
    // written by a tree is looked up in it.
    PropertyProviderFactoryTest() { addSwitchModels(mapper_); }

    // The factory returns a raw pointer; wrapping it here deletes each tree when the test's handle
    // goes out of scope.
    std::unique_ptr<PropertyProviderInterface> create(const char* token = kToken) {
        return std::unique_ptr<PropertyProviderInterface>(factory_.create(token));
    }
    // refresh comes first so the providers read the current snapshot; readBag then turns the bag
    // into a tag-to-value map.
    static BagValues written(PropertyProviderInterface& tree) {
        const auto bag = sysapihost::createHostBag();
        tree.refresh();
        tree.writeProperties(bag.get());
        return sysapihost::readBag(bag.get());
    }
    // The status that building the tree failed with, or 0.
    uint32_t failure(const char* token = kToken) {
        // The tree, if built, is dropped at once. Only kzerr::ExceptionBase is turned into a code;
        // any other exception leaves this method and fails the test.
        try {
            create(token);
        } catch (const kzerr::ExceptionBase& error) {
            return static_cast<uint32_t>(error.status().code);
        }
        return 0;
    }

    // The members are initialized in declaration order, so every object that factory_ and the
    // device caches take the address of is declared above them.
    kzjsonconfig_sae::StoredConfiguration stored_;
    kzjsonconfig_sae::ModelNameAndModelNumberMapper mapper_;
    HardwareDeviceFactory hardware_;
    TestFactory<kzjsonconfig_sae::DiagnosticDeviceInterface, CalibratingDevice> diagnosticFactory_;
    TestFactory<kzjsonconfig_sae::FirmwareDeviceInterface,
                kzjsonconfig_sae::NotSupportedFirmwareDevice>
        firmwareFactory_;
    // Each cache asks its test factory for devices, so every diagnostic device is a
    // CalibratingDevice and every firmware device a NotSupportedFirmwareDevice.
    kzjsonconfig_sae::DiagnosticDeviceCache diagnostics_{&diagnosticFactory_};
    kzjsonconfig_sae::FirmwareDeviceCache firmware_{&firmwareFactory_};
    PropertyProviderFactory factory_{&stored_.source,  &mapper_,   &hardware_,
                                     &diagnostics_,    &firmware_, &stored_.file,
                                     &stored_.devices, nullptr};
};

// One tag written by each child, in the children's order.
constexpr uint32_t kChildTags[] = {0x101e000,      0x101f000, kModelName, 0x1018000,
                                   0x1075000,      0x1085000, 0x104a000,  kDebugConfiguration,
                                   kInterfacePath, kTopology};

// The plug-in's own bag, which also keeps the tags in the order they were written.
class OrderRecordingBag : public CpqDynamicPropertyBag {
public:
    // Every set call appends its tag, repeats included, so the test has to keep only first
    // occurrences.
    std::vector<uint32_t> order;

    // Each override records the tag and then forwards to the base class, so the bag still stores
    // the value.
    HRESULT SetBool(uint32_t tag, int32_t value) override {
        order.push_back(tag);
        return CpqDynamicPropertyBag::SetBool(tag, value);
    }
    HRESULT SetInt32(uint32_t tag, int32_t value) override {
        order.push_back(tag);
        return CpqDynamicPropertyBag::SetInt32(tag, value);
    }
    HRESULT SetUInt32(uint32_t tag, uint32_t value) override {
        order.push_back(tag);
        return CpqDynamicPropertyBag::SetUInt32(tag, value);
    }
    HRESULT SetDouble(uint32_t tag, double value) override {
        order.push_back(tag);
        return CpqDynamicPropertyBag::SetDouble(tag, value);
    }
    HRESULT SetGUID(uint32_t tag, _GUID value) override {
        order.push_back(tag);
        return CpqDynamicPropertyBag::SetGUID(tag, value);
    }
    HRESULT SetString(uint32_t tag, const wchar_t* text) override {
        order.push_back(tag);
        return CpqDynamicPropertyBag::SetString(tag, text);
    }
    HRESULT SetTimestamp(uint32_t tag, const pqSysAttrTimestampUTC* value) override {
        order.push_back(tag);
        return CpqDynamicPropertyBag::SetTimestamp(tag, value);
    }
};

TEST_F(PropertyProviderFactoryTest, EveryChildAnswersAndOnlyAKnownModelHasRelayTests) {
    const struct {
        const char* what;
        std::string persisted;
        const wchar_t* model;
        bool topology;
        bool relayTests;
    } cases[] = {
        {"a known model", persisted(), L"KZ PXIe-6620", true, true},
        {"an unknown model", persisted("12345"), L"Unknown", true, false},
        {"no configured topology",
         persisted("30447", "\"{01234567-89ab-cdef-0123-456789abcdef}\"", false), L"KZ PXIe-6620",
         false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case stores its entry under the same token and then builds a fresh tree from it.
        stored_.source.add(kToken, c.persisted, kVolatile);
        const auto tree = create();
        const BagValues values = written(*tree);
        for (const uint32_t tag : kChildTags) {
            // The condition parses as (tag != kTopology || c.topology) ? 1 : 0, so every child tag
            // must appear once, except kTopology in the "no configured topology" case, where it
            // must be absent.
            EXPECT_EQ(values.count(tag), tag != kTopology || c.topology ? 1u : 0u)
                << std::hex << tag;
        }
        // subsystem_id 12345 is not in the mapper, so the name written is "Unknown" rather than a
        // model string.
        EXPECT_EQ(values.at(kModelName), BagValue(std::optional<std::wstring>(c.model)));
        EXPECT_EQ(values.at(kInterfacePath),
                  BagValue(std::optional<std::wstring>(L"/dev/kz/hx6_3")));
        if (c.topology) {
            EXPECT_EQ(values.at(kTopology),
                      BagValue(std::optional<std::wstring>(L"2-Wire 32x1 Mux")));
        }
        // With a known model the tags are written and handles() answers kHandled; with an unknown
        // one they are absent and kNotHandled.
        for (const uint32_t tag : kRelayTestKinds) {
            EXPECT_EQ(values.count(tag), c.relayTests ? 1u : 0u) << std::hex << tag;
            EXPECT_EQ(tree->handles(tag),
                      c.relayTests ? kzjsonconfig_sae::kHandled : kzjsonconfig_sae::kNotHandled);
        }
    }
}

TEST_F(PropertyProviderFactoryTest, TheElevenChildrenWriteInTheirBindingOrder) {
    stored_.source.add(kToken, persisted(), kVolatile);
    const auto tree = create();
    // CreateInstance returns 0 on success; the AddRef taken here is given back by the Release
    // after the recorded order has been read.
    CKZComObject<OrderRecordingBag>* bag = nullptr;
    ASSERT_EQ(CKZComObject<OrderRecordingBag>::CreateInstance(&bag), 0);
    bag->AddRef();
    tree->refresh();
    tree->writeProperties(bag);

    // The ten child tags plus the first relay-test tag give the eleven expected entries; the
    // relay-test tags are present because persisted() defaults to the known model 30447.
    std::vector<uint32_t> expected(std::begin(kChildTags), std::end(kChildTags));
    expected.push_back(kRelayTestKinds[0]);
    // Each child's tag by where it was first written.
    std::vector<uint32_t> written;
    // Tags outside the expected list are ignored, and a tag written again later does not move, so
    // the comparison checks only the order of first writes.
    for (const uint32_t tag : bag->order) {
        if (std::find(expected.begin(), expected.end(), tag) != expected.end() &&
            std::find(written.begin(), written.end(), tag) == written.end()) {
            written.push_back(tag);
        }
    }
    bag->Release();
    EXPECT_EQ(written, expected);
}

TEST_F(PropertyProviderFactoryTest, AnEntryWithoutAUsableModelNumberOrGoneGetsNoTree) {
    const struct {
        const char* what;
        std::string persisted;  // empty: no entry
        uint32_t code;
    } cases[] = {
        {"no subsystem_id", persisted(""), static_cast<uint32_t>(-52006)},
        {"a text subsystem_id", persisted("\"30447\""), static_cast<uint32_t>(-52004)},
        {"an entry gone since the listing", "",
         static_cast<uint32_t>(kzpql::kErrorDeviceEntryNotFound)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases run in order, so by the third case the second case's entry is still stored.
        // The lookup guard calls removeDeviceEntry only when an entry is actually there.
        if (!c.persisted.empty()) {
            stored_.source.add(kToken, c.persisted, kVolatile);
        } else if (stored_.source.data().findDeviceEntry(kToken) != nullptr) {
            stored_.source.data().removeDeviceEntry(kToken);
        }
        // The negative codes are cast to uint32_t both here and in failure(), so -52006 compares
        // equal to the status it stands for.
        EXPECT_EQ(failure(), c.code);
    }
}

TEST_F(PropertyProviderFactoryTest, ARefusedCalibrationChangeStopsTheRequestBeforeDebugSettings) {
    // The file text is captured before any request, so a refused request can be shown to leave the
    // file untouched.
    stored_.add(kToken, persisted().c_str(), kVolatile);
    const std::string before = stored_.fileText();
    const auto tree = create();
    const auto request = sysapihost::createHostBag();
    const sysapix::PropertyBagHandle handle(request.get());
    handle.set(kDebugConfiguration, uint32_t{0});
    // A timestamp under kLastExternal with no password in the request is what CalibratingDevice
    // refuses.
    handle.set(kLastExternal, pqSysAttrTimestampUTC{0, 1});  // without the password
    std::set<uint32_t> consumed;
    bool changed = false;
    try {
        // Both tags go in one request, with kDebugConfiguration listed first.
        tree->setProperties(request.get(), {kDebugConfiguration, kLastExternal}, false, consumed,
                            &changed, nullptr);
        ADD_FAILURE() << "the change was accepted";
    } catch (const sysapix::HResultException& error) {
        EXPECT_EQ(static_cast<uint32_t>(error.hresult()), 0x8004038Eu);
    }
    // The file is unchanged, so the debug configuration was not stored either, even though it came
    // before the refused tag.
    EXPECT_EQ(stored_.fileText(), before);

    // Once the timestamp is dropped, the same debug setting changes the file, which shows the
    // earlier refusal came from the timestamp alone.
    handle.remove(kLastExternal);
    tree->setProperties(request.get(), {kDebugConfiguration}, false, consumed, &changed, nullptr);
    EXPECT_NE(stored_.fileText(), before);
}

TEST_F(PropertyProviderFactoryTest, AnEntryWhoseItemCannotBeBuiltIsLoggedAndLeftOut) {
    stored_.source.add("a-first", persisted().c_str(), kVolatile);
    // The numeric uuid "5" keeps this entry from being built into an item; the log is expected to
    // name it together with status -52004.
    stored_.source.add("b-numeric-uuid", persisted("30447", "5").c_str(), kVolatile);
    // An unknown model number still yields an item, only with the name "Unknown".
    stored_.source.add("c-last", persisted("12345").c_str(), kVolatile);
    kzjsonconfig_sae::ItemFactory items(&stored_.source, &diagnostics_, &firmware_, &factory_,
                                        &stored_.file, &stored_.devices, nullptr);

    // stderr is captured so the test can check that exactly one line was logged, and that it is
    // about the skipped entry.
    testing::internal::CaptureStderr();
    std::vector<sysapix::SharedRef<sysapix::Item>> made;
    // Each holder is wrapped in a SharedRef as soon as it is received.
    for (auto* holder : items.createItems()) {
        made.emplace_back(holder);
    }
    const std::string log = testing::internal::GetCapturedStderr();

    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0]->getName(), "a-first");
    EXPECT_EQ(made[1]->getName(), "c-last");
    // Counting newlines shows the single skipped entry produced exactly one log line.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find("b-numeric-uuid"), std::string::npos) << log;
    EXPECT_NE(log.find("-52004"), std::string::npos) << log;
    // The names still list every entry, so the skipped one is tried again later.
    EXPECT_EQ(items.listItemNames().size(), 3u);
}

}  // namespace
}  // namespace kzswitch_sae
