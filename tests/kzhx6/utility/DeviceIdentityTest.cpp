/*
 * Exercises the lookups that turn a kzhx6 interface path into capabilities or a serial number, and
 * a product ID into capabilities. Each test lays out modules in a kzdriver::DeviceTree, whose
 * addModule returns the interface path to look up, and may then rewrite or remove files under it.
 * Failures are caught with kztest::raisedBy and compared field by field: code, error constant,
 * component, translator and the ordered comment data. One test walks a
 * VOLDDeviceIteratorWithBusToken directly through seekDeviceByInterfacePath. The product-ID
 * message prints the number with the global locale, which GlobalLocale replaces for the length of
 * one test.
 */
#include "kzhx6/utility/DeviceIdentity.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <locale>
#include <string>
#include <utility>

#include "capabilities/CapabilityRegistry.h"
#include "kzdriver/StandinDriver.h"
#include "kzjsonconfig/VOLDDeviceIteratorWithBusToken.h"
#include "support/RaisedError.h"

namespace {

constexpr int32_t kInvalidInterfacePath = static_cast<int32_t>(0xBFFA5042u);
constexpr int32_t kInvalidProductId = static_cast<int32_t>(0xBFFA5045u);

// Looks the product ID up directly in the registry, so tests can check that the lookups return the
// very same capabilities object, by pointer.
const ascapsu::CapabilitiesInterface* modelWithProductId(uint32_t productId) {
    return ascapsu::capabilitiesForProductId(ascapsu::capabilityRegistry(), productId);
}

// Writes a product ID into the bus property of a module laid out under the given device name.
void overwriteProductId(const kzdriver::DeviceTree& tree, const std::string& deviceName,
                        uint32_t productId) {
    // Stores the ID as four bytes, lowest first. For example, 0x1234 becomes 34 12 00 00.
    std::string bytes(4, '\0');
    for (size_t at = 0; at < bytes.size(); ++at) {
        bytes[at] = static_cast<char>((productId >> (8 * at)) & 0xFF);
    }
    tree.writeFile(deviceName + "/busProperties/pciSubsystemID", bytes);
}

// Every lookup by an unknown path raises this same error, with the same translator and comment.
void expectUnknownPath(const kztest::RaisedError& error) {
    EXPECT_EQ(error.code, kInvalidInterfacePath);
    EXPECT_EQ(error.errorConstant, "internalSoftwareErrorInvalidInterfacePath");
    EXPECT_EQ(error.component, "kzhx6");
    EXPECT_EQ(error.translator, "pqlator_kzSwitch");
    EXPECT_EQ(
        error.orderedData,
        "[" + kztest::commentEntry("Invalid interface path while trying to read serial number") +
            "]");
}

TEST(DeviceIdentityTest, EveryModelIsKnownByItsPathWithItsSerialNumber) {
    kzdriver::DeviceTree tree;
    for (const kzdriver::ModelIdentity& model : kzdriver::models()) {
        // Serial and slot are built from the model number, so every module in the tree is
        // distinct.
        const std::string serialNumber = "SN" + std::to_string(model.model);
        const std::string path = tree.addModule(
            {model.model, serialNumber, "slot" + std::to_string(model.model), "0", ""});
        SCOPED_TRACE(model.model);

        const ascapsu::CapabilitiesInterface* capabilities = kzhx6::getCapabilitiesForDevice(path);

        ASSERT_NE(capabilities, nullptr);
        // Pointer equality, not just an equal product ID: the lookup returns the registry's own
        // entry.
        EXPECT_EQ(capabilities, modelWithProductId(model.productId));
        EXPECT_EQ(capabilities->getDeviceCaps().productId, model.productId);
        EXPECT_EQ(kzhx6::readDeviceSerialNumber(path), serialNumber);
    }
}

// Only the zero byte that ends the text is left out.
TEST(DeviceIdentityTest, TheSerialNumberKeepsTheDriversBytesBeforeTheTerminator) {
    // Pairs of stored bytes and expected text. Only one final NUL is dropped, so "1A\0\0" keeps
    // one NUL, and an embedded NUL with its later bytes survives. Text with no NUL is kept whole,
    // and a lone NUL reads as empty.
    const std::pair<std::string, std::string> cases[] = {
        {std::string("01ABCDEF\0", 9), "01ABCDEF"},
        {std::string(" 1A\0\n", 5), std::string(" 1A\0\n", 5)},
        {std::string("1A\0\0", 4), std::string("1A\0", 3)},
        {"1A", "1A"},
        {std::string("\0", 1), ""},
        {"", ""},
    };
    kzdriver::DeviceTree tree;
    const std::string path = tree.addModule({6620, "", "slot1", "0", ""});
    for (const auto& [stored, read] : cases) {
        // The same module's file is rewritten for each case, so the path stays the same.
        tree.writeFile("slot1/deviceProperties/serialNumber", stored);
        EXPECT_EQ(kzhx6::readDeviceSerialNumber(path), read) << testing::PrintToString(stored);
    }
}

TEST(DeviceIdentityTest, AModulesSerialNumberIsTheTextItWasLaidOutWith) {
    kzdriver::DeviceTree tree;
    const std::string path = tree.addModule({6610, "01ABCDEF", "", "0", ""});
    EXPECT_EQ(kzhx6::readDeviceSerialNumber(path), "01ABCDEF");
}

TEST(DeviceIdentityTest, SeekingStopsOnTheDeviceWithThatPath) {
    kzdriver::DeviceTree tree;
    tree.addModule({6610, "A", "slot1", "0", ""});
    const std::string second = tree.addModule({6630, "B", "slot2", "0", ""});
    tree.addModule({6620, "C", "slot3", "0", ""});
    // The iterator lists the driver's interfaces; the seek advances it in place.
    kzjsonconfig::internal::VOLDDeviceIteratorWithBusToken devices(kzhx6::kDriverInterfaceName);

    kzhx6::seekDeviceByInterfacePath(second, devices);

    ASSERT_FALSE(devices.atEnd());
    EXPECT_EQ(devices.interfacePath(), second);
    // The raw property keeps the terminator, unlike readDeviceSerialNumber, which drops it.
    EXPECT_EQ(devices.devicePropertyBytes("serialNumber"), std::string("B\0", 2));
}

// A module unplugged after the driver listed it leaves an entry whose path cannot be read.
TEST(DeviceIdentityTest, AnUnreadableEntryDoesNotHideTheModulesListedAfterIt) {
    kzdriver::DeviceTree tree;
    // Sorted before the module; its interface folder holds no interfacePath file.
    tree.makeDirectory(std::string("aaa/deviceInterfaces/") + kzdriver::kInterfaceName + "\\0");
    const std::string path = tree.addModule({6630, "SN", "slot1", "0", ""});

    EXPECT_EQ(kzhx6::getCapabilitiesForDevice(path),
              modelWithProductId(kzdriver::findModel(6630)->productId));
    EXPECT_EQ(kzhx6::readDeviceSerialNumber(path), "SN");
    // After skipping the broken entry, a path that names no module still fails as unknown.
    expectUnknownPath(kztest::raisedBy(
        [&] { kzhx6::readDeviceSerialNumber(tree.folder() + "/dev/kzhx6-none"); }));
}

// Paths that name no enumerated module: the lookups by path all fail alike.
class UnknownPathTest : public testing::TestWithParam<const char*> {};

TEST_P(UnknownPathTest, IsRefusedByEveryLookup) {
    kzdriver::DeviceTree tree;
    const std::string known = tree.addModule({6610, "SN", "slot1", "0", ""});
    std::string path = GetParam();
    // "upper" shows that paths are compared case-sensitively. "prefix", the known path less its
    // last character, shows that a prefix does not match.
    if (path == "upper") {
        path = known;
        for (char& c : path) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    } else if (path == "prefix") {
        path = known.substr(0, known.size() - 1);
    }

    expectUnknownPath(kztest::raisedBy([&] { kzhx6::getCapabilitiesForDevice(path); }));
    expectUnknownPath(kztest::raisedBy([&] { kzhx6::readDeviceSerialNumber(path); }));
}

INSTANTIATE_TEST_SUITE_P(Paths, UnknownPathTest,
                         testing::Values("upper", "prefix", "", "/dev/kzhx6-none"));

TEST(DeviceIdentityTest, WithoutModulesNoPathIsFound) {
    kzdriver::DeviceTree tree;
    expectUnknownPath(
        kztest::raisedBy([&] { kzhx6::readDeviceSerialNumber(tree.folder() + "/dev/kzhx6-x"); }));
}

TEST(DeviceIdentityTest, AModuleOfAnUnknownProductIdHasNoCapabilities) {
    kzdriver::DeviceTree tree;
    const std::string path = tree.addModule({6610, "SN", "slot1", "0", ""});
    // 0x1234 is 4660 in decimal, the number the comment below names.
    overwriteProductId(tree, "slot1", 0x1234);

    const kztest::RaisedError error =
        kztest::raisedBy([&] { kzhx6::getCapabilitiesForDevice(path); });

    EXPECT_EQ(error.code, kInvalidProductId);
    EXPECT_EQ(error.errorConstant, "internalSoftwareErrorInvalidProductID");
    EXPECT_EQ(error.orderedData,
              "[" + kztest::commentEntry("Invalid PID: 4660 , no CAPS ptr found") + "]");
    // The serial number still reads, so it does not depend on the product ID being known.
    EXPECT_EQ(kzhx6::readDeviceSerialNumber(path), "SN");
}

TEST(DeviceIdentityTest, FailuresOfTheEnumerationPassThrough) {
    kzdriver::DeviceTree tree;
    const std::string path = tree.addModule({6610, "SN", "slot1", "0", ""});
    // With both files gone, each lookup passes on the enumeration's own code rather than the
    // unknown-path one.
    std::filesystem::remove(tree.root() + "slot1/deviceProperties/serialNumber");
    std::filesystem::remove(tree.root() + "slot1/busProperties/pciSubsystemID");

    EXPECT_EQ(kztest::raisedBy([&] { kzhx6::readDeviceSerialNumber(path); }).code, -52006);
    EXPECT_EQ(kztest::raisedBy([&] { kzhx6::getCapabilitiesForDevice(path); }).code, -52006);
}

TEST(ProductIdTest, EveryModelsProductIdGivesItsCapabilities) {
    for (const kzdriver::ModelIdentity& model : kzdriver::models()) {
        const ascapsu::CapabilitiesInterface* capabilities =
            kzhx6::getCapabilitiesForProductID(model.productId);
        ASSERT_NE(capabilities, nullptr) << model.model;
        EXPECT_EQ(capabilities->getDeviceCaps().productId, model.productId);
    }
    // Model names are compared too, not just the product ID field.
    EXPECT_STREQ(kzhx6::getCapabilitiesForProductID(0x7768)->getDeviceCaps().modelName,
                 modelWithProductId(0x7768)->getDeviceCaps().modelName);
}

struct UnknownProductIdCase {
    uint32_t productId;
    const char* comment;
};

class UnknownProductIdTest : public testing::TestWithParam<UnknownProductIdCase> {};

TEST_P(UnknownProductIdTest, NamesTheProductIdInDecimal) {
    const kztest::RaisedError error =
        kztest::raisedBy([] { kzhx6::getCapabilitiesForProductID(GetParam().productId); });

    EXPECT_EQ(error.code, kInvalidProductId);
    EXPECT_EQ(error.errorConstant, "internalSoftwareErrorInvalidProductID");
    EXPECT_EQ(error.component, "kzhx6");
    EXPECT_EQ(error.translator, "pqlator_kzSwitch");
    EXPECT_EQ(error.orderedData, "[" + kztest::commentEntry(GetParam().comment) + "]");
}

INSTANTIATE_TEST_SUITE_P(
    Ids, UnknownProductIdTest,
    testing::Values(UnknownProductIdCase{0x1234, "Invalid PID: 4660 , no CAPS ptr found"},
                    UnknownProductIdCase{0, "Invalid PID: 0 , no CAPS ptr found"},
                    UnknownProductIdCase{0xFFFFFFFF, "Invalid PID: 4294967295 , no CAPS ptr found"},
                    // A model's ID beyond 16 bits is still another number.
                    UnknownProductIdCase{0x17768, "Invalid PID: 96104 , no CAPS ptr found"}));

// Groups digits in threes with a period.
class PeriodGrouping : public std::numpunct<char> {
protected:
    // Together with the grouping "\3", this puts a period between every three digits.
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

// Makes a locale the process's global one for the life of the object.
class GlobalLocale {
public:
    // std::locale::global returns the locale it replaces; it is kept so the destructor can put it
    // back.
    explicit GlobalLocale(const std::locale& locale) : previous_(std::locale::global(locale)) {}
    ~GlobalLocale() { std::locale::global(previous_); }
    // Copying is deleted so the previous locale is restored exactly once.
    GlobalLocale(const GlobalLocale&) = delete;
    GlobalLocale& operator=(const GlobalLocale&) = delete;

private:
    std::locale previous_;
};

TEST(ProductIdTest, TheNumberFollowsTheGlobalLocale) {
    // The locale takes ownership of the facet created with new and deletes it with the locale's
    // last copy.
    const GlobalLocale grouped(std::locale(std::locale::classic(), new PeriodGrouping));

    const kztest::RaisedError error =
        kztest::raisedBy([] { kzhx6::getCapabilitiesForProductID(0x12345); });

    // 0x12345 is 74565, and the period grouping prints it as 74.565.
    EXPECT_EQ(error.orderedData,
              "[" + kztest::commentEntry("Invalid PID: 74.565 , no CAPS ptr found") + "]");
}

}  // namespace
