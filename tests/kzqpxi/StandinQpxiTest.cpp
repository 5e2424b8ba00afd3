#include "kzqpxi/StandinQpxi.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "errors/ScopedStatus.h"

namespace {

// The entry points in the order the binding resolves them.
const char* const kEntryPoints[] = {
    "kzqpxi_openPXISession",
    "kzqpxi_openChassisByNumber",
    "kzqpxi_openSlotByNumber",
    "kzqpxi_openDeviceByAddr",
    "kzqpxi_openContainingItem",
    "kzqpxi_getU32Attribute",
    "kzqpxi_getStringAttribute",
    "kzqpxi_getItemContainer",
    "kzqpxi_duplicateItemContainer",
    "kzqpxi_ItemIterator_begin",
    "kzqpxi_ItemIterator_nextItem",
    "kzqpxi_ItemIterator_end",
    "kzqpxi_destroyItemContainer",
    "kzqpxi_duplicate",
    "kzqpxi_close",
    "kzqpxi_waitForSessionInvalidation",
    "kzqpxi_cancelWaitForInvalidation",
};

// These match the attribute values the binding passes for chassis and slot number, as the item
// tests' logs show.
constexpr uint32_t kChassisNumber = 0x1000;
constexpr uint32_t kSlotNumber = 0x2008;

// Collects the names `dlsym` cannot find, in the table's order, so one comparison shows exactly
// which entry points are absent.
std::vector<std::string> missingNames(void* library) {
    std::vector<std::string> missing;
    for (const char* name : kEntryPoints) {
        if (::dlsym(library, name) == nullptr) {
            missing.push_back(name);
        }
    }
    return missing;
}

class StandinQpxiTest : public testing::Test {
protected:
    void SetUp() override {
        kzqpxistandin_reset();
        // Arguments are bus, device, function, chassis and slot: 6:0.1, for example, sits in
        // chassis 1, slot 3.
        kzqpxistandin_addDevice(5, 0, 0, 1, 2);
        kzqpxistandin_addDevice(6, 0, 0, 1, 3);
        kzqpxistandin_addDevice(6, 0, 1, 1, 3);
        kzqpxistandin_addDevice(9, 12, 0, 2, 7);
    }
    void TearDown() override {
        EXPECT_EQ(kzqpxistandin_openHandles(), 0);
        EXPECT_EQ(kzqpxistandin_openContainers(), 0);
        EXPECT_EQ(kzqpxistandin_unknownHandleUses(), 0);
        kzqpxistandin_reset();
    }

    // The items of a container walked as the binding walks it, each closed after its number
    // was read.
    static std::vector<uint32_t> walk(uint64_t owner, uint32_t kind, uint32_t attribute) {
        // One record is shared by every call of the walk. The loop stops on the first error
        // instead of stepping on, and each item is closed right after its value is read.
        kzerr::ScopedStatus status;
        const uint64_t container = kzqpxi_getItemContainer(owner, kind, &status);
        std::vector<uint32_t> numbers;
        uint64_t position = kzqpxi_ItemIterator_begin(container, &status);
        // `end` is asked again on every pass, as the binding does.
        while (position != kzqpxi_ItemIterator_end(container, &status) && !status.isError()) {
            const uint64_t item = kzqpxi_ItemIterator_nextItem(container, &position, &status);
            numbers.push_back(kzqpxi_getU32Attribute(item, attribute, &status));
            kzqpxi_close(item);
        }
        kzqpxi_destroyItemContainer(container);
        EXPECT_EQ(status.code, 0) << status.text();
        return numbers;
    }
};

TEST_F(StandinQpxiTest, TheLoaderGivesTheLinkedLibraryForItsName) {
    // RTLD_NOW resolves every symbol at once. Because the program already links a library of this
    // name, the handle refers to that copy, and `dlsym` returns the very function the program
    // calls.
    void* library = ::dlopen("libkzqpxi.so.1", RTLD_NOW | RTLD_GLOBAL);
    ASSERT_NE(library, nullptr) << ::dlerror();
    EXPECT_TRUE(missingNames(library).empty());
    EXPECT_EQ(::dlsym(library, "kzqpxi_openPXISession"),
              reinterpret_cast<void*>(&kzqpxi_openPXISession));
    ::dlclose(library);
}

TEST_F(StandinQpxiTest, TheSecondBuildLacksOnlyTheCancel) {
    // RTLD_LOCAL keeps the second build's symbols from resolving later lookups, so the linked copy
    // stays the one the program uses.
    void* library = ::dlopen(KZQPXI_WITHOUT_CANCEL, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << ::dlerror();
    EXPECT_EQ(missingNames(library),
              std::vector<std::string>{"kzqpxi_cancelWaitForInvalidation"});
    ::dlclose(library);
}

// The plug-in's lookup of one device, as the call log shows it.
TEST_F(StandinQpxiTest, ADeviceIsFoundByItsPciAddress) {
    kzerr::ScopedStatus status;
    const uint64_t session = kzqpxi_openPXISession(1, &status);
    const kzqpxistandin_PCIAddress address = {0, 6, 0, 1};
    const uint64_t device = kzqpxi_openDeviceByAddr(session, &address, &status);
    const uint32_t chassis = kzqpxi_getU32Attribute(device, kChassisNumber, &status);
    const uint32_t slot = kzqpxi_getU32Attribute(device, kSlotNumber, &status);
    kzqpxi_close(device);
    kzqpxi_close(session);

    EXPECT_EQ(status.code, 0) << status.text();
    EXPECT_EQ(chassis, 1u);
    EXPECT_EQ(slot, 3u);
    const auto calls = kzqpxistandin::calls();
    // Each of the six calls is logged with its arguments in order, and every one ended with code
    // 0.
    ASSERT_EQ(calls.size(), 6u);
    const std::vector<std::pair<std::string, std::vector<uint64_t>>> expected = {
        {"kzqpxi_openPXISession", {1}},
        {"kzqpxi_openDeviceByAddr", {session, 0, 6, 0, 1}},
        {"kzqpxi_getU32Attribute", {device, kChassisNumber}},
        {"kzqpxi_getU32Attribute", {device, kSlotNumber}},
        {"kzqpxi_close", {device}},
        {"kzqpxi_close", {session}},
    };
    for (size_t index = 0; index < calls.size(); ++index) {
        EXPECT_EQ(calls[index].entryPoint, expected[index].first);
        EXPECT_EQ(std::vector<uint64_t>(calls[index].arguments,
                                        calls[index].arguments + calls[index].argumentCount),
                  expected[index].second)
            << index;
        EXPECT_EQ(calls[index].code, 0);
    }
    EXPECT_EQ(calls[0].result, session);
    // The third call's logged result is the chassis number 1 it returned.
    EXPECT_EQ(calls[2].result, 1u);
    // 0 is what a failed open returns, so real handles must differ from it.
    EXPECT_NE(session, 0u);
    EXPECT_NE(device, 0u);
}

TEST_F(StandinQpxiTest, TheLibrarysErrorsComeWithDetailsInTheCallersRecord) {
    kzerr::ScopedStatus status;
    const uint64_t session = kzqpxi_openPXISession(1, &status);
    const kzqpxistandin_PCIAddress unknown = {0, 6, 1, 0};

    struct Case {
        const char* name;
        int32_t code;
        // A plain function pointer, which each row's captureless lambda converts to.
        uint64_t (*call)(uint64_t session, const kzqpxistandin_PCIAddress& unknown,
                         kzerr::Status* status);
    };
    // Each row must return 0 with its own code in a fresh record. Chassis 3 does not exist because
    // the table has only chassis 1 and 2, and a session has no chassis-number attribute.
    const Case cases[] = {
        {"no device at the address", KZQPXISTANDIN_ERROR_NOT_FOUND,
         [](uint64_t s, const kzqpxistandin_PCIAddress& a, kzerr::Status* st) {
             return kzqpxi_openDeviceByAddr(s, &a, st);
         }},
        {"another version", KZQPXISTANDIN_ERROR_BAD_ARGUMENT,
         [](uint64_t, const kzqpxistandin_PCIAddress&, kzerr::Status* st) {
             return kzqpxi_openPXISession(2, st);
         }},
        {"a session has no chassis number", KZQPXISTANDIN_ERROR_UNKNOWN_ATTRIBUTE,
         [](uint64_t s, const kzqpxistandin_PCIAddress&, kzerr::Status* st) {
             return uint64_t{kzqpxi_getU32Attribute(s, kChassisNumber, st)};
         }},
        {"no chassis of that number", KZQPXISTANDIN_ERROR_NOT_FOUND,
         [](uint64_t s, const kzqpxistandin_PCIAddress&, kzerr::Status* st) {
             return kzqpxi_openChassisByNumber(s, 3, st);
         }},
        {"a session is held by nothing", KZQPXISTANDIN_ERROR_BAD_ARGUMENT,
         [](uint64_t s, const kzqpxistandin_PCIAddress&, kzerr::Status* st) {
             return kzqpxi_openContainingItem(s, 1, st);
         }},
    };
    for (const Case& one : cases) {
        kzerr::ScopedStatus failed;
        EXPECT_EQ(one.call(session, unknown, &failed), 0u) << one.name;
        EXPECT_EQ(failed.code, one.code) << one.name;
        const std::string details = failed.text();
        EXPECT_NE(details.find(R"("component":"kzqpxi_standin")"), std::string::npos) << details;
        EXPECT_NE(details.find(R"("entry_point":"kzqpxi_)"), std::string::npos) << details;
    }
    // The failed calls opened nothing, so only the session is still open.
    EXPECT_EQ(kzqpxistandin_openHandles(), 1);
    kzqpxi_close(session);
}

TEST_F(StandinQpxiTest, AHandleThatIsNotOpenIsRefusedAndCounted) {
    kzerr::ScopedStatus status;
    const uint64_t session = kzqpxi_openPXISession(1, &status);
    kzqpxi_close(session);
    kzqpxi_close(session);
    EXPECT_EQ(kzqpxi_duplicate(session, &status), 0u);

    EXPECT_EQ(status.code, KZQPXISTANDIN_ERROR_INVALID_HANDLE);
    EXPECT_EQ(kzqpxistandin_unknownHandleUses(), 2);
    // The reset clears that count, so teardown's check for unknown uses passes.
    kzqpxistandin_reset();
}

TEST_F(StandinQpxiTest, ASwitchedCallFailsBeforeItsWorkOrWarnsAfterIt) {
    kzerr::ScopedStatus status;
    const uint64_t session = kzqpxi_openPXISession(1, &status);
    const kzqpxistandin_PCIAddress address = {0, 5, 0, 0};

    // A negative forced code fails the call before its work: it returns 0 and no handle is opened,
    // leaving one open handle, the session's.
    kzqpxistandin_failCall("kzqpxi_openDeviceByAddr", -7);
    kzerr::ScopedStatus failed;
    EXPECT_EQ(kzqpxi_openDeviceByAddr(session, &address, &failed), 0u);
    EXPECT_EQ(failed.code, -7);
    EXPECT_EQ(kzqpxistandin_openHandles(), 1);

    kzqpxistandin_failCall("kzqpxi_openDeviceByAddr", 0);
    // A positive code is a warning after the work: the read still returns the slot number 2, and 8
    // is put in the record. Opening the device is unaffected, so that record still shows 0 in
    // between.
    kzqpxistandin_failCall("kzqpxi_getU32Attribute", 8);
    kzerr::ScopedStatus warned;
    const uint64_t device = kzqpxi_openDeviceByAddr(session, &address, &warned);
    EXPECT_EQ(warned.code, 0);
    EXPECT_EQ(kzqpxi_getU32Attribute(device, kSlotNumber, &warned), 2u);
    EXPECT_EQ(warned.code, 8);
    EXPECT_EQ(kzqpxistandin::calls().back().code, 8);

    kzqpxi_close(device);
    kzqpxi_close(session);
}

TEST_F(StandinQpxiTest, ItemsAreListedAndHeldAsTheTableSays) {
    kzerr::ScopedStatus status;
    const uint64_t session = kzqpxi_openPXISession(1, &status);
    // Listing kind 0 on a session gives its chassis, numbered 1 and 2.
    EXPECT_EQ(walk(session, 0, kChassisNumber), (std::vector<uint32_t>{1, 2}));

    const uint64_t chassis = kzqpxi_openChassisByNumber(session, 1, &status);
    EXPECT_EQ(walk(chassis, 0x1000, kSlotNumber), (std::vector<uint32_t>{2, 3}));
    EXPECT_EQ(walk(chassis, 0x1001, kChassisNumber), (std::vector<uint32_t>{1}));
    // Slot 3 of chassis 1 holds the two devices 6:0.0 and 6:0.1, so walking it gives two values.
    const uint64_t slot = kzqpxi_openSlotByNumber(chassis, 3, &status);
    EXPECT_EQ(walk(slot, 0x2000, 0x3002), (std::vector<uint32_t>{0, 1}));

    const kzqpxistandin_PCIAddress address = {0, 9, 12, 0};
    const uint64_t device = kzqpxi_openDeviceByAddr(session, &address, &status);
    const uint64_t copy = kzqpxi_duplicate(device, &status);
    // Containing item 2 of the copied device is its slot, numbered 7 and described as chassis 2,
    // slot 7.
    const uint64_t holder = kzqpxi_openContainingItem(copy, 2, &status);
    EXPECT_EQ(kzqpxi_getU32Attribute(holder, kSlotNumber, &status), 7u);
    EXPECT_EQ(kzqpxi_getU32Attribute(copy, 0x3001, &status), 12u);
    EXPECT_STREQ(kzqpxi_getStringAttribute(holder, KZQPXISTANDIN_ATTR_DESCRIPTION, &status),
                 "chassis 2, slot 7");
    EXPECT_STREQ(kzqpxi_getStringAttribute(device, KZQPXISTANDIN_ATTR_DESCRIPTION, &status),
                 "9:12.0 in chassis 2, slot 7");

    const uint64_t container = kzqpxi_getItemContainer(slot, 0x2000, &status);
    const uint64_t second = kzqpxi_duplicateItemContainer(container, &status);
    // The duplicated container outlives the original: after the original is destroyed, its end
    // position is still 2 for the two devices of slot 3.
    kzqpxi_destroyItemContainer(container);
    EXPECT_EQ(kzqpxi_ItemIterator_end(second, &status), 2u);
    kzqpxi_destroyItemContainer(second);

    EXPECT_EQ(status.code, 0) << status.text();
    // Six handles are open: the session, chassis, slot, device, its copy and the holder. The
    // containers are not counted among them.
    EXPECT_EQ(kzqpxistandin_openHandles(), 6);
    for (uint64_t handle : {holder, copy, device, slot, chassis, session}) {
        kzqpxi_close(handle);
    }
}

TEST_F(StandinQpxiTest, ACancelEndsTheWaitForInvalidation) {
    kzerr::ScopedStatus status;
    const uint64_t session = kzqpxi_openPXISession(1, &status);
    // A timeout of 1 with no cancel returns 0.
    EXPECT_EQ(kzqpxi_waitForSessionInvalidation(session, 1, &status), 0u);

    uint32_t ended = 0;
    // The waiter writes its own record, not `status`, which the main thread reads after the join.
    std::thread waiter([&] {
        kzerr::ScopedStatus own;
        ended = kzqpxi_waitForSessionInvalidation(session, 600000, &own);
    });
    // The cancel may run before the waiter starts waiting. The item tests show that a cancel made
    // before a wait still ends it, so either order gives 1.
    kzqpxi_cancelWaitForInvalidation(session);
    waiter.join();

    EXPECT_EQ(ended, 1u);
    EXPECT_EQ(status.code, 0) << status.text();
    kzqpxi_close(session);
}

}  // namespace
