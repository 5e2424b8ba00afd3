// The binding loaded over the stand-in library that this program links: every operation reaches
// its entry point with its arguments unchanged.
#include "kzqpxi/DynamicQPXILibrary.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "errors/ScopedStatus.h"
#include "kzqpxi/StandinQpxi.h"

namespace {

using kzqpxi::QPXILibrary;

struct Forwarded {
    const char* entryPoint;
    std::function<void(QPXILibrary&, kzerr::Status*)> call;
    std::vector<uint64_t> arguments;  // as the stand-in logs them
    bool withStatus = true;
};

TEST(DynamicQPXILibrary, EveryOperationCallsItsEntryPointWithItsArguments) {
    kzqpxistandin_reset();
    kzerr::ScopedStatus loading;
    kzqpxi::DynamicQPXILibrary library(loading);
    // A failed load means no entry point was resolved. Stopping here avoids running every row
    // against an unusable binding.
    ASSERT_EQ(loading.code, 0) << loading.text();

    const kzqpxi::PCIAddress address = {7, 11, 12, 13};
    uint64_t position = 0x44;
    const std::vector<Forwarded> cases = {
        {"kzqpxi_openPXISession",
         [](QPXILibrary& l, kzerr::Status* s) { l.openPXISession(3, s); },
         {3}},
        {"kzqpxi_openChassisByNumber",
         [](QPXILibrary& l, kzerr::Status* s) { l.openChassisByNumber(0x21, 4, s); },
         {0x21, 4}},
        {"kzqpxi_openSlotByNumber",
         [](QPXILibrary& l, kzerr::Status* s) { l.openSlotByNumber(0x22, 5, s); },
         {0x22, 5}},
        {"kzqpxi_openDeviceByAddr",
         [&](QPXILibrary& l, kzerr::Status* s) { l.openDeviceByAddr(0x23, &address, s); },
         {0x23, 7, 11, 12, 13}},
        {"kzqpxi_openContainingItem",
         [](QPXILibrary& l, kzerr::Status* s) { l.openContainingItem(0x24, 2, s); },
         {0x24, 2}},
        {"kzqpxi_getU32Attribute",
         [](QPXILibrary& l, kzerr::Status* s) { l.getU32Attribute(0x25, 0x2008, s); },
         {0x25, 0x2008}},
        {"kzqpxi_getStringAttribute",
         [](QPXILibrary& l, kzerr::Status* s) { l.getStringAttribute(0x26, 0x0F00, s); },
         {0x26, 0x0F00}},
        {"kzqpxi_getItemContainer",
         [](QPXILibrary& l, kzerr::Status* s) { l.getItemContainer(0x27, 0x1001, s); },
         {0x27, 0x1001}},
        {"kzqpxi_duplicateItemContainer",
         [](QPXILibrary& l, kzerr::Status* s) { l.duplicateItemContainer(0x28, s); },
         {0x28}},
        {"kzqpxi_ItemIterator_begin",
         [](QPXILibrary& l, kzerr::Status* s) { l.ItemIterator_begin(0x29, s); },
         {0x29}},
        {"kzqpxi_ItemIterator_nextItem",
         [&](QPXILibrary& l, kzerr::Status* s) { l.ItemIterator_nextItem(0x2A, &position, s); },
         {0x2A, 0x44}},
        {"kzqpxi_ItemIterator_end",
         [](QPXILibrary& l, kzerr::Status* s) { l.ItemIterator_end(0x2B, s); },
         {0x2B}},
        {"kzqpxi_destroyItemContainer",
         [](QPXILibrary& l, kzerr::Status*) { l.destroyItemContainer(0x2C); },
         {0x2C},
         false},
        {"kzqpxi_duplicate",
         [](QPXILibrary& l, kzerr::Status* s) { l.duplicate(0x2D, s); },
         {0x2D}},
        {"kzqpxi_close", [](QPXILibrary& l, kzerr::Status*) { l.close(0x2E); }, {0x2E}, false},
        {"kzqpxi_waitForSessionInvalidation",
         [](QPXILibrary& l, kzerr::Status* s) { l.waitForSessionInvalidation(0x2F, 9, s); },
         {0x2F, 9}},
        {"kzqpxi_cancelWaitForInvalidation",
         [](QPXILibrary& l, kzerr::Status*) { l.cancelWaitForInvalidation(0x30); },
         {0x30},
         false},
    };
    for (const Forwarded& one : cases) {
        // Clearing the log before each operation makes `calls[0]` that operation's call. A size of
        // one also shows the binding adds no extra calls.
        kzqpxistandin_clearCalls();
        kzerr::ScopedStatus status;
        one.call(library, &status);
        const auto calls = kzqpxistandin::calls();
        ASSERT_EQ(calls.size(), 1u) << one.entryPoint;
        EXPECT_STREQ(calls[0].entryPoint, one.entryPoint);
        EXPECT_EQ(
            std::vector<uint64_t>(calls[0].arguments, calls[0].arguments + calls[0].argumentCount),
            one.arguments)
            << one.entryPoint;
        // Nothing here names an open item, so each call fails; the failure of a call that takes
        // a record arrives in the caller's record.
        EXPECT_LT(calls[0].code, 0) << one.entryPoint;
        EXPECT_EQ(status.code, one.withStatus ? calls[0].code : 0) << one.entryPoint;
    }
    kzqpxistandin_reset();
}

TEST(DynamicQPXILibrary, ResultsComeBackUnchanged) {
    kzqpxistandin_reset();
    // Registers the device at 4:0.1 in chassis 1, slot 6; the address {0,4,0,1} below finds it,
    // and slot 6 is read back.
    kzqpxistandin_addDevice(4, 0, 1, 1, 6);
    kzerr::ScopedStatus status;
    kzqpxi::DynamicQPXILibrary library(status);
    const uint64_t session = library.openPXISession(1, &status);
    const kzqpxi::PCIAddress address = {0, 4, 0, 1};
    const uint64_t device = library.openDeviceByAddr(session, &address, &status);
    EXPECT_EQ(library.getU32Attribute(device, kzqpxi::kAttributeSlotNumber, &status), 6u);
    EXPECT_STREQ(library.getStringAttribute(device, KZQPXISTANDIN_ATTR_DESCRIPTION, &status),
                 "4:0.1 in chassis 1, slot 6");
    library.close(device);
    library.close(session);

    EXPECT_EQ(status.code, 0) << status.text();
    const auto calls = kzqpxistandin::calls();
    // Six calls: the session open, the device open, two attribute reads and two closes.
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0].result, session);
    EXPECT_EQ(calls[1].result, device);
    EXPECT_EQ(kzqpxistandin_openHandles(), 0);
    kzqpxistandin_reset();
}

// A record that already holds -5 makes the binding skip loading. Neither construction nor
// destruction may touch the code or the details text "{}".
TEST(DynamicQPXILibrary, AStatusThatAlreadyHoldsAnErrorLoadsNothing) {
    kzerr::ScopedStatus status;
    status.code = -5;
    { kzqpxi::DynamicQPXILibrary library(status); }
    EXPECT_EQ(status.code, -5);
    EXPECT_STREQ(status.text(), "{}");
}

}  // namespace
