// Creation requests for simulated modules turned into a new entry's persisted section.
#include <gtest/gtest.h>

#include <cjson/cJSON.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "errors/Exception.h"
#include "kzjsonconfig/ConfigurationData.h"
#include "kzjsonconfig/PXIAliasFactory.h"
#include "kzjsonlh/JsonDocument.h"
#include "kzjsonlh/cJSONHolder.h"
#include "kzswitch_sae/SimulatedRequest.h"
#include "kzswitch_sae/SwitchModels.h"
#include "kzswitch_sae/deviceInterface/CreateNewSimulatedItem.h"
#include "sysapix/HResultException.h"
#include "sysapix/propbag/CpqDynamicPropertyBag.h"
#include "sysapix/propbag/PropertyBagHandle.h"

namespace kzswitch_sae {
namespace {

using kzswitch_sae_test::kAlias;
using kzswitch_sae_test::kChassis;
using kzswitch_sae_test::kModel;
using kzswitch_sae_test::kSimulated;
using kzswitch_sae_test::kSlot;
using kzswitch_sae_test::kTopology;
using kzswitch_sae_test::kVendor;

// Stands for the conversion's standard bad cast in the outcome of a request.
constexpr int64_t kBadCast = -1;

// SetUp fills mapper_ with the switch models. chain_ takes mapper_ and aliases_ by pointer, and
// both are declared before it, so they are built first.
class CreateNewSimulatedItemTest : public testing::Test {
protected:
    void SetUp() override {
        addSwitchModels(mapper_);
        newRequest();
    }

    // A valid request in a new bag, nothing consumed or written yet.
    void newRequest() {
        consumed_.clear();
        // A fresh empty object, so members written by an earlier create do not remain.
        persisted_.reset(kzjsonlh::createObject());
        // A model named in lower case is still found.
        kzswitch_sae_test::newSimulatedRequest(request_, "kz pxie-6611");
    }

    // create writes members into persisted_ and adds each tag it used to consumed_. document_
    // holds the existing entries that generated aliases are checked against.
    void create() { chain_.create(request_, document_, consumed_, persisted_.get()); }

    // The code the request fails with: an HRESULT, a status code or kBadCast; 0 for success.
    int64_t outcome() {
        try {
            create();
        } catch (const sysapix::HResultException& error) {
            // Going through uint32_t keeps codes with the top bit set positive. As an int64_t,
            // 0x8004037F then equals the value returned here, which it would not if the code were
            // sign-extended.
            return static_cast<uint32_t>(error.hresult());
        } catch (const kzerr::ExceptionBase& error) {
            // Status codes such as 0xBFFA9085 are widened the same way.
            return static_cast<uint32_t>(error.status().code);
        } catch (const std::bad_cast&) {
            // The conversion of a chassis number above the int32 range ends here.
            return kBadCast;
        }
        return 0;
    }

    std::string member(const char* name) const {
        const cJSON* item = cJSON_GetObjectItem(persisted_.get(), name);
        // "-" marks an absent member.
        return item == nullptr ? "-" : item->valuestring;
    }

    kzjsonconfig_sae::ModelNameAndModelNumberMapper mapper_;
    kzjsonconfig::PXIAliasFactory aliases_{nullptr, "Switch"};
    CreateNewSimulatedItem chain_{&mapper_, &aliases_};
    sysapix::PropertyBagHandle request_;
    kzjsonconfig::ConfigurationData document_;
    std::set<uint32_t> consumed_;
    kzjsonlh::cJSONHolder persisted_{kzjsonlh::createObject()};
};

TEST_F(CreateNewSimulatedItemTest, WritesTheEightMembersInOrderAndConsumesTheTagsItUsed) {
    create();
    // cJSON_Compare does not check member order, so the order is checked separately through names.
    const kzjsonlh::cJSONHolder expected(cJSON_Parse(R"({
        "alias": "PXI12Slot3", "simulated": true, "serial_number": "", "device_id": 50372,
        "subsystem_id": 30445, "pxi_chassis_number": 12, "pxi_slot_number": 3,
        "configured_topology": "6611/2-Wire Quad 16x1 Mux"})"));
    std::vector<std::string> names;
    for (const cJSON* item = persisted_.get()->child; item != nullptr; item = item->next) {
        names.emplace_back(item->string);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"alias", "simulated", "serial_number", "device_id",
                                               "subsystem_id", "pxi_chassis_number",
                                               "pxi_slot_number", "configured_topology"}));
    EXPECT_TRUE(cJSON_Compare(persisted_.get(), expected.get(), true))
        << cJSON_Print(persisted_.get());
    // kAlias is missing from the set because the default request has no alias. The alias is
    // generated instead, from chassis 12 and slot 3.
    EXPECT_EQ(consumed_, (std::set<uint32_t>{kSimulated, kVendor, kModel, kChassis, kSlot,
                                             kTopology}));
}

TEST_F(CreateNewSimulatedItemTest, WithoutATopologyTakesTheModelsFirstName) {
    // Without a topology, the model's first topology name is used and kTopology is not consumed.
    request_.remove(kTopology);
    create();
    EXPECT_EQ(member("configured_topology"), "6611/2-Wire 64x1 Mux");
    EXPECT_EQ(consumed_.count(kTopology), 0u);
}

TEST_F(CreateNewSimulatedItemTest, TakesAGivenAliasAndConsumesItsTag) {
    request_.set(kAlias, "Bench_Mux-1");
    create();
    EXPECT_EQ(member("alias"), "Bench_Mux-1");
    EXPECT_EQ(consumed_.count(kAlias), 1u);
}

TEST_F(CreateNewSimulatedItemTest, NumbersAGeneratedAliasThatAnEntryHolds) {
    cJSON* stored = kzjsonlh::createObject();
    // Another entry holds "pxi12slot3" in lower case. This blocks "PXI12Slot3", so the clash check
    // ignores letter case, and the suffix _1 is added.
    cJSON_AddStringToObject(stored, "alias", "pxi12slot3");
    document_.addDeviceEntry("other", stored, kzjsonlh::createObject());
    create();
    EXPECT_EQ(member("alias"), "PXI12Slot3_1");
}

// Spellings that pass: the vendor in any case, a lower-case chassis, the lowest slot.
TEST_F(CreateNewSimulatedItemTest, AcceptsTheRequestsVariants) {
    // Slot 2 is the lowest slot accepted; slot 1 is refused below.
    request_.set(kVendor, "KORZEL");
    request_.set(kChassis, "pxi1");
    request_.set(kSlot, int32_t{2});
    create();
    EXPECT_EQ(member("alias"), "PXI1Slot2");
    EXPECT_EQ(cJSON_GetObjectItem(persisted_.get(), "pxi_chassis_number")->valueint, 1);
}

struct Refusal {
    const char* what;
    std::function<void(const sysapix::PropertyBagHandle&)> change;
    int64_t code;
    // A tag is added only after its check passes, so this set shows how far the checks got.
    std::set<uint32_t> consumedBefore;  // the checks that passed first
};

TEST_F(CreateNewSimulatedItemTest, RefusesABadRequestAtItsFirstBadTag) {
    using Bag = const sysapix::PropertyBagHandle&;
    const std::set<uint32_t> identity{kSimulated, kVendor, kModel};
    const std::set<uint32_t> placed{kSimulated, kVendor, kModel, kChassis, kSlot};
    // Each case changes one tag of a fresh valid request. The sets show the order of the checks:
    // simulated, vendor, model, chassis, slot, alias, topology. A request that is not simulated is
    // refused with nothing consumed. A chassis above int32 gets kChassis consumed before the bad
    // cast, while slot 1 fails after the chassis has passed.
    const std::vector<Refusal> refusals{
        {"not simulated, before the vendor is read",
         [](Bag bag) { bag.set(kSimulated, false); bag.remove(kVendor); }, 0x8004037F, {}},
        {"simulated absent", [](Bag bag) { bag.remove(kSimulated); }, 0x80040371, {}},
        {"vendor with more words", [](Bag bag) { bag.set(kVendor, "Korzel GmbH"); }, 0x8004037F,
         {kSimulated}},
        {"vendor empty", [](Bag bag) { bag.set(kVendor, ""); }, 0x8004037F, {kSimulated}},
        {"vendor absent", [](Bag bag) { bag.remove(kVendor); }, 0x80040371, {kSimulated}},
        {"unknown model", [](Bag bag) { bag.set(kModel, "KZ PXIe-6699"); }, 0x8004037F,
         {kSimulated, kVendor}},
        {"chassis 0", [](Bag bag) { bag.set(kChassis, "PXI0"); }, 0x8004037F, identity},
        {"chassis with a leading zero", [](Bag bag) { bag.set(kChassis, "PXI01"); }, 0x8004037F,
         identity},
        {"chassis without a number", [](Bag bag) { bag.set(kChassis, "PXI"); }, 0x8004037F,
         identity},
        {"chassis and a space", [](Bag bag) { bag.set(kChassis, "PXI1 "); }, 0x8004037F,
         identity},
        {"chassis above int32",
         [](Bag bag) { bag.set(kChassis, "PXI2147483648"); }, kBadCast,
         {kSimulated, kVendor, kModel, kChassis}},
        {"slot 1", [](Bag bag) { bag.set(kSlot, int32_t{1}); }, 0x8004037F,
         {kSimulated, kVendor, kModel, kChassis}},
        {"slot absent", [](Bag bag) { bag.remove(kSlot); }, 0x80040371,
         {kSimulated, kVendor, kModel, kChassis}},
        {"empty alias", [](Bag bag) { bag.set(kAlias, ""); }, 0xBFFA9085, placed},
        {"alias with a space", [](Bag bag) { bag.set(kAlias, "my mux"); }, 0xBFFA9061, placed},
        {"topology in other letter case",
         [](Bag bag) { bag.set(kTopology, "6611/2-wire quad 16x1 mux"); }, 0x8004037F, placed},
        {"topology of another model",
         [](Bag bag) { bag.set(kTopology, "6610/1-Wire 128x1 Mux"); }, 0x8004037F, placed},
        {"empty topology", [](Bag bag) { bag.set(kTopology, ""); }, 0x8004037F, placed},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        // A fresh request and empty consumed_ for each case, so no change leaks into the next
        // case.
        newRequest();
        refusal.change(request_);
        EXPECT_EQ(outcome(), refusal.code);
        EXPECT_EQ(consumed_, refusal.consumedBefore);
    }
}

}  // namespace
}  // namespace kzswitch_sae
