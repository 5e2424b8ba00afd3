// The item classes over the stand-in library that this program links: handle ownership, list
// walks and the library's failures as exceptions, checked against the stand-in's call log.
#include "kzqpxi/Items.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "errors/ScopedStatus.h"
#include "kzqpxi/DynamicQPXILibrary.h"
#include "kzqpxi/StandinQpxi.h"
#include "support/RaisedError.h"

namespace {

using kzqpxi::Chassis;
using kzqpxi::Device;
using kzqpxi::Item;
using kzqpxi::Session;
using kzqpxi::Slot;

using LoggedCall = std::pair<std::string, std::vector<uint64_t>>;

std::vector<LoggedCall> loggedCalls() {
    std::vector<LoggedCall> logged;
    for (const kzqpxistandin_Call& call : kzqpxistandin::calls()) {
        logged.emplace_back(
            call.entryPoint,
            std::vector<uint64_t>(call.arguments, call.arguments + call.argumentCount));
    }
    return logged;
}

// Names alone, for sequences whose handles are not known before the calls.
std::vector<std::string> loggedNames() {
    std::vector<std::string> names;
    for (const kzqpxistandin_Call& call : kzqpxistandin::calls()) {
        names.emplace_back(call.entryPoint);
    }
    return names;
}

// Reads one attribute from each item in list order. The callers compare vectors, so the order of
// the list matters as well as its contents.
template <typename Listed>
std::vector<uint32_t> numbers(const std::vector<Listed>& items, uint32_t attribute) {
    std::vector<uint32_t> values;
    for (const Listed& item : items) {
        values.push_back(item.getU32Attribute(attribute));
    }
    return values;
}

class ItemsTest : public testing::Test {
protected:
    void SetUp() override {
        kzqpxistandin_reset();
        ASSERT_EQ(loading_.code, 0) << loading_.text();
    }
    // Every test must end with no open handle, no open container and no use of an unknown handle,
    // so each Item destructor must close what its Item holds.
    void TearDown() override {
        EXPECT_EQ(kzqpxistandin_openHandles(), 0);
        EXPECT_EQ(kzqpxistandin_openContainers(), 0);
        EXPECT_EQ(kzqpxistandin_unknownHandleUses(), 0);
        kzqpxistandin_reset();
    }

    // Judging by the lookups below, the arguments are bus, device, function, chassis and slot.
    // Chassis 1 slot 2 holds 5:0.0, chassis 1 slot 3 holds 6:0.0 and 6:0.1, and chassis 2 slot 7
    // holds 9:12.0.
    static void addDevices() {
        kzqpxistandin_addDevice(5, 0, 0, 1, 2);
        kzqpxistandin_addDevice(6, 0, 0, 1, 3);
        kzqpxistandin_addDevice(6, 0, 1, 1, 3);
        kzqpxistandin_addDevice(9, 12, 0, 2, 7);
    }

    kzerr::ScopedStatus loading_;
    kzqpxi::DynamicQPXILibrary library_{loading_};
};

// The plug-in's lookup of one device's chassis and slot.
TEST_F(ItemsTest, ADeviceIsPlacedThroughASessionOfItsOwn) {
    addDevices();
    uint64_t sessionHandle = 0;
    uint64_t deviceHandle = 0;
    uint32_t chassis = 0;
    uint32_t slot = 0;
    {
        const Session session(kzqpxi::kSessionVersion, &library_);
        const Device device = session.openDeviceByAddr({0, 6, 0, 1});
        chassis = device.getU32Attribute(kzqpxi::kAttributeChassisNumber);
        slot = device.getU32Attribute(kzqpxi::kAttributeSlotNumber);
        sessionHandle = session.handle();
        deviceHandle = device.handle();
    }
    EXPECT_EQ(chassis, 1u);
    EXPECT_EQ(slot, 3u);
    EXPECT_EQ(loggedCalls(), (std::vector<LoggedCall>{
                                 {"kzqpxi_openPXISession", {1}},
                                 {"kzqpxi_openDeviceByAddr", {sessionHandle, 0, 6, 0, 1}},
                                 {"kzqpxi_getU32Attribute", {deviceHandle, 0x1000}},
                                 {"kzqpxi_getU32Attribute", {deviceHandle, 0x2008}},
                                 {"kzqpxi_close", {deviceHandle}},
                                 {"kzqpxi_close", {sessionHandle}},
                             }));
}

TEST_F(ItemsTest, EveryCopyOwnsAHandleOfItsOwn) {
    addDevices();
    const Session session(1, &library_);
    {
        const Device device = session.openDeviceByAddr({0, 9, 12, 0});
        kzqpxistandin_clearCalls();
        // Copying calls `kzqpxi_duplicate`, so the session, the device and the copy hold three
        // handles. Once both devices go out of scope, only the session's handle remains.
        const Device copy(device);
        EXPECT_NE(copy.handle(), device.handle());
        EXPECT_EQ(copy.getU32Attribute(kzqpxi::kAttributeSlotNumber), 7u);
        EXPECT_EQ(kzqpxistandin_openHandles(), 3);
        EXPECT_EQ(loggedCalls().front(), (LoggedCall{"kzqpxi_duplicate", {device.handle()}}));
    }
    EXPECT_EQ(kzqpxistandin_openHandles(), 1);

    kzqpxistandin_clearCalls();
    {
        // An Item whose handle is 0 is copied and destroyed without any library call, so the call
        // count stays at zero.
        const Item none(0, &library_);
        const Item copy(none);
        EXPECT_EQ(copy.handle(), 0u);
    }
    EXPECT_EQ(kzqpxistandin_callCount(), 0);
}

TEST_F(ItemsTest, ListsHoldTheItemsOfTheirContainer) {
    addDevices();
    const Session session(1, &library_);
    const std::vector<Chassis> chassis = session.getChassis();
    EXPECT_EQ(numbers(chassis, kzqpxi::kAttributeChassisNumber), (std::vector<uint32_t>{1, 2}));

    const std::vector<Slot> slots = chassis[0].getSlots();
    EXPECT_EQ(numbers(slots, kzqpxi::kAttributeSlotNumber), (std::vector<uint32_t>{2, 3}));
    EXPECT_EQ(numbers(chassis[1].getTriggerBridges(), kzqpxi::kAttributeChassisNumber),
              (std::vector<uint32_t>{2}));
    EXPECT_EQ(numbers(slots[1].getDevices(), kzqpxi::kAttributePCIFunction),
              (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(
        numbers(slots[1].getItems(kzqpxi::kContainerDevicesOfSlot), kzqpxi::kAttributePCIFunction),
        (std::vector<uint32_t>{0, 1}));
    // Five handles remain: the session, two chassis and two slots. The lists returned by
    // getTriggerBridges and getDevices were temporaries, and their items closed at the end of each
    // statement.
    EXPECT_EQ(kzqpxistandin_openHandles(), 5);
}

TEST_F(ItemsTest, AWalkCopiesEachListedItemAndDestroysItsContainerOnce) {
    const Session session(1, &library_);
    kzqpxistandin_clearCalls();
    // With an empty table the walk still makes and destroys a container: `begin` equals `end` at
    // once, so `nextItem` is never called.
    EXPECT_TRUE(session.getChassis().empty());
    EXPECT_EQ(loggedNames(),
              (std::vector<std::string>{"kzqpxi_getItemContainer", "kzqpxi_ItemIterator_begin",
                                        "kzqpxi_ItemIterator_end", "kzqpxi_destroyItemContainer"}));

    kzqpxistandin_addDevice(5, 0, 0, 1, 2);
    const Chassis chassis = session.openChassisByNumber(1);
    kzqpxistandin_clearCalls();
    const std::vector<Slot> slots = chassis.getSlots();
    ASSERT_EQ(slots.size(), 1u);
    const auto calls = kzqpxistandin::calls();
    const uint64_t container = calls[0].result;
    const uint64_t listed = calls[3].result;
    // The walk asks for `end` before each step. It duplicates each item the library hands over,
    // closes the original, keeps the copy, and destroys the container once at the end. `nextItem`
    // is logged with the position as it stood before the call.
    EXPECT_EQ(loggedCalls(), (std::vector<LoggedCall>{
                                 {"kzqpxi_getItemContainer", {chassis.handle(), 0x1000}},
                                 {"kzqpxi_ItemIterator_begin", {container}},
                                 {"kzqpxi_ItemIterator_end", {container}},
                                 {"kzqpxi_ItemIterator_nextItem", {container, 0}},
                                 {"kzqpxi_duplicate", {listed}},
                                 {"kzqpxi_close", {listed}},
                                 {"kzqpxi_ItemIterator_end", {container}},
                                 {"kzqpxi_destroyItemContainer", {container}},
                             }));
    EXPECT_EQ(slots[0].handle(), calls[4].result);
}

TEST_F(ItemsTest, AFailedStepOfAWalkThrowsAndLeavesNothingOpen) {
    struct Case {
        const char* entryPoint;
        bool containerMade;
    };
    const Case cases[] = {
        {"kzqpxi_getItemContainer", false}, {"kzqpxi_ItemIterator_begin", true},
        {"kzqpxi_ItemIterator_end", true},  {"kzqpxi_ItemIterator_nextItem", true},
        {"kzqpxi_duplicate", true},
    };
    // Each row forces one step of the walk to fail with -17, after a fresh reset and table. The
    // failure must come out as an exception carrying -17, with only the session handle still open
    // and no container left. The container is destroyed exactly once when it was made, and never
    // when `getItemContainer` itself failed. Passing 0 at the end switches the failure off for the
    // next row.
    for (const Case& one : cases) {
        kzqpxistandin_reset();
        addDevices();
        const Session session(1, &library_);
        kzqpxistandin_failCall(one.entryPoint, -17);
        const kztest::RaisedError error = kztest::raisedBy([&] { session.getChassis(); });
        EXPECT_EQ(error.code, -17) << one.entryPoint;
        EXPECT_EQ(error.errorConstant, "kzqpxiStandinForcedFailure") << one.entryPoint;
        EXPECT_EQ(kzqpxistandin_openHandles(), 1) << one.entryPoint;
        EXPECT_EQ(kzqpxistandin_openContainers(), 0) << one.entryPoint;
        const std::vector<std::string> names = loggedNames();
        EXPECT_EQ(std::count(names.begin(), names.end(), "kzqpxi_destroyItemContainer"),
                  one.containerMade ? 1 : 0)
            << one.entryPoint;
        kzqpxistandin_failCall(one.entryPoint, 0);
    }
}

TEST_F(ItemsTest, TheLibrarysErrorsAreThrownWithItsDetailsAndItsWarningsDropped) {
    addDevices();
    const Session session(1, &library_);

    const kztest::RaisedError missing = kztest::raisedBy([&] {
        session.openDeviceByAddr({0, 6, 1, 0});
    });
    EXPECT_EQ(missing.code, KZQPXISTANDIN_ERROR_NOT_FOUND);
    EXPECT_EQ(missing.component, "kzqpxi_standin");
    EXPECT_NE(missing.json.find(R"("entry_point":"kzqpxi_openDeviceByAddr")"), std::string::npos)
        << missing.json;

    const kztest::RaisedError refused = kztest::raisedBy([&] { Session(2, &library_); });
    EXPECT_EQ(refused.code, KZQPXISTANDIN_ERROR_BAD_ARGUMENT);

    // A positive forced code is a warning: the read throws nothing and returns the real slot
    // number 2, while the log shows the call ended with 8.
    kzqpxistandin_failCall("kzqpxi_getU32Attribute", 8);
    const Device device = session.openDeviceByAddr({0, 5, 0, 0});
    EXPECT_EQ(device.getU32Attribute(kzqpxi::kAttributeSlotNumber), 2u);
    EXPECT_EQ(kzqpxistandin::calls().back().code, 8);
}

// Reads an attribute whose call fails while the stack unwinds.
class ReadsWhileUnwinding {
public:
    explicit ReadsWhileUnwinding(const Device& device, uint32_t& value)
        : device_(device), value_(value) {}
    ~ReadsWhileUnwinding() {
        kzqpxistandin_failCall("kzqpxi_getU32Attribute", -9);
        value_ = device_.getU32Attribute(kzqpxi::kAttributeSlotNumber);
    }

private:
    const Device& device_;
    uint32_t& value_;
};

// Throwing from the destructor would end the program, so the binding must swallow the library's -9
// here. The test also needs `first` to arrive intact.
TEST_F(ItemsTest, AnErrorWhileAnotherExceptionPropagatesIsNotThrown) {
    addDevices();
    const Session session(1, &library_);
    const Device device = session.openDeviceByAddr({0, 5, 0, 0});
    // Starting at 77 shows whether the failed read really stored an answer.
    uint32_t value = 77;
    try {
        const ReadsWhileUnwinding reader(device, value);
        throw std::runtime_error("first");
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "first");
    }
    EXPECT_EQ(value, 0u);  // what the library answered
    EXPECT_EQ(kzqpxistandin::calls().back().code, -9);
}

TEST_F(ItemsTest, ItemsOpenTheItemsThatHoldThem) {
    addDevices();
    const Session session(1, &library_);
    const Device device = session.openDeviceByAddr({0, 9, 12, 0});
    kzqpxistandin_clearCalls();
    const kzqpxi::PCIAddress address = device.getPCIAddress();
    EXPECT_EQ(
        (std::vector<uint32_t>{address.leading, address.bus, address.device, address.function}),
        (std::vector<uint32_t>{0, 9, 12, 0}));
    // Three attribute reads and no fourth: the `leading` member comes back 0 without a library
    // call.
    EXPECT_EQ(loggedCalls(), (std::vector<LoggedCall>{
                                 {"kzqpxi_getU32Attribute", {device.handle(), 0x3002}},
                                 {"kzqpxi_getU32Attribute", {device.handle(), 0x3001}},
                                 {"kzqpxi_getU32Attribute", {device.handle(), 0x3000}},
                             }));

    const Slot slot = device.getContainingSlot();
    EXPECT_STREQ(slot.getStringAttribute(KZQPXISTANDIN_ATTR_DESCRIPTION), "chassis 2, slot 7");
    EXPECT_EQ(slot.getContainingChassis().getU32Attribute(kzqpxi::kAttributeChassisNumber), 2u);
    EXPECT_EQ(device.getContainingChassis().getU32Attribute(kzqpxi::kAttributeChassisNumber), 2u);
    const Chassis chassis = session.openChassisByNumber(2);
    const auto bridges = chassis.getTriggerBridges();
    ASSERT_EQ(bridges.size(), 1u);
    EXPECT_EQ(bridges[0].getContainingChassis().getU32Attribute(kzqpxi::kAttributeChassisNumber),
              2u);
    EXPECT_EQ(kztest::raisedBy([&] { chassis.getItems(0x2000); }).code,
              KZQPXISTANDIN_ERROR_BAD_ARGUMENT);
}

TEST_F(ItemsTest, ACancelledWaitForInvalidationEnds) {
    const Session session(1, &library_);
    // A zero timeout returns 0 before any cancel.
    EXPECT_EQ(session.waitForSessionInvalidation(0), 0u);
    session.cancelWaitForInvalidation();
    // A cancel made before the wait still ends it: the wait returns 1 instead of 0, and the log
    // shows the timeout was passed on unchanged.
    EXPECT_EQ(session.waitForSessionInvalidation(600000), 1u);
    EXPECT_EQ(loggedCalls().back(),
              (LoggedCall{"kzqpxi_waitForSessionInvalidation", {session.handle(), 600000}}));
}

}  // namespace
