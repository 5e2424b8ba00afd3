/*
 * Tests VOLDDeviceIteratorWithBusToken and its factory against kzdriver::DeviceTree, which lays
 * out driver modules as files that the iterator reads. Each test fills a tree before building the
 * iterator. The iterator walks the modules with atEnd and next and reads the current module's bus
 * and device properties, interface path and persistent token. The cases check the bytes properties
 * are read from, how texts and numbers are taken from those bytes, the platform codes of failures,
 * the token's format, and that each factory iterator starts again from the first module.
 */
#include "kzjsonconfig/VOLDDeviceIteratorWithBusToken.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "capabilities/DeviceCaps.h"
#include "errors/Exception.h"
#include "kzdriver/StandinDriver.h"
#include "kzjsonconfig/VOLDDeviceIteratorFactoryForBus.h"

namespace {

using kzjsonconfig::internal::VOLDDeviceIteratorWithBusToken;

constexpr char kInterface[] = "kzhx6_driver_kzhx6";

// The platform code that a call throws, 0 when it throws nothing.
template <typename Call>
int32_t thrownCode(Call call) {
    try {
        call();
    } catch (const kzerr::Exception& exception) {
        return exception.status().code;
    }
    return 0;
}

uint32_t busNumber(kzjsonconfig::DeviceIteratorInterface& devices, const char* name) {
    // Starts at 0 because a number read overwrites only as many low bytes as the property holds.
    uint32_t value = 0;
    devices.getBusProperty(name, &value);
    return value;
}

std::string deviceText(kzjsonconfig::DeviceIteratorInterface& devices, const char* name) {
    // A value a read would not produce, so a read that leaves the string alone shows up in the
    // result.
    std::string value = "not read";
    devices.getDeviceProperty(name, value);
    return value;
}

TEST(DeviceIteratorTest, WithoutModulesItStandsAtTheEnd) {
    kzdriver::DeviceTree tree;
    VOLDDeviceIteratorWithBusToken devices(kInterface);
    // With no module added, the iterator starts at the end, and so does one made by the factory.
    EXPECT_TRUE(devices.atEnd());
    EXPECT_TRUE(kzjsonconfig::internal::VOLDDeviceIteratorFactoryForBus(kInterface)
                    .createIterator()
                    ->atEnd());
}

TEST(DeviceIteratorTest, ReadsEveryModelsProductIdAndSerialNumber) {
    kzdriver::DeviceTree tree;
    std::vector<std::string> paths;
    for (const kzdriver::ModelIdentity& model : kzdriver::models()) {
        // Each model gets a serial number and a device name built from its model number, so each
        // step can be matched to the model added at the same index.
        paths.push_back(tree.addModule({model.model, "SN" + std::to_string(model.model),
                                        "slot" + std::to_string(model.model), "0", ""}));
    }

    VOLDDeviceIteratorWithBusToken devices(kInterface);
    size_t index = 0;
    // The modules are expected in the order they were added. ASSERT_LT stops the walk before paths
    // is indexed past its end.
    for (; !devices.atEnd(); devices.next(), ++index) {
        ASSERT_LT(index, paths.size());
        const kzdriver::ModelIdentity& model = kzdriver::models()[index];
        EXPECT_EQ(devices.interfacePath(), paths[index]);
        EXPECT_EQ(busNumber(devices, "pciSubsystemID"), model.productId);
        EXPECT_EQ(deviceText(devices, "serialNumber"), "SN" + std::to_string(model.model));
        EXPECT_EQ(devices.deviceName(), "slot" + std::to_string(model.model));
    }
    EXPECT_EQ(index, paths.size());
}

// What a module's token and attributes are built from, laid out as the driver does.
TEST(DeviceIteratorTest, AModuleHasEveryBusPropertyAsTheDriverWritesIt) {
    kzdriver::DeviceTree tree;
    kzdriver::ModuleDescription layout;
    layout.model = 6630;
    layout.deviceName = "slot4";
    layout.bus.revision = 2;
    layout.bus.slotPath = "3";
    layout.bus.busNumber = 0x1234;
    layout.bus.deviceNumber = 7;
    layout.bus.functionNumber = 1;
    layout.bus.linkWidth = 2;
    layout.bus.maxLinkWidth = 4;
    tree.addModule(layout);
    // Set after addModule, these replace the layout's device number 7 and slot path 3, so the
    // reads below must return the new values.
    tree.setBusProperty("slot4", "pciDeviceNumber", 9);
    tree.setBusProperty("slot4", "pciSlotPath", "3.2");

    VOLDDeviceIteratorWithBusToken devices(kInterface);

    // The layout set no vendor IDs, and they read as the maker's PCI vendor ID. The subsystem ID
    // is the product ID of model 6630.
    const std::pair<const char*, uint32_t> numbers[] = {
        {"pciVendorID", ascapsu::kMakerPciVendorId},
        {"pciDeviceID", layout.bus.deviceId},
        {"pciSubsystemVendorID", ascapsu::kMakerPciVendorId},
        {"pciSubsystemID", kzdriver::findModel(6630)->productId},
        {"pciRevision", 2},
        {"pciBusNumber", 0x1234},
        {"pciDeviceNumber", 9},
        {"pciFunctionNumber", 1},
        {"pcieLinkWidth", 2},
        {"pcieMaxLinkWidth", 4},
    };
    for (const auto& [name, value] : numbers) {
        EXPECT_EQ(busNumber(devices, name), value) << name;
    }
    // Text properties keep the zero byte that ends them.
    const std::string bytes = tree.folder() + "/proc/driver/kz/slot4/busProperties/pciSlotPath";
    std::ifstream slotPath(bytes, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(slotPath), {}), std::string("3.2\0", 4));
    // The layout gave no serial number, yet the module has one, also ending in a zero byte.
    EXPECT_EQ(devices.devicePropertyBytes("serialNumber"), std::string("01ABCDEF\0", 9));
    std::string slotPathText;
    // A text read drops that final byte, giving 3.2.
    devices.getBusProperty("pciSlotPath", slotPathText);
    EXPECT_EQ(slotPathText, "3.2");
}

TEST(DeviceIteratorTest, APropertyKeepsTheDriversBytes) {
    kzdriver::DeviceTree tree;
    tree.addModule({6620, "", "slot1", "0", ""});
    tree.writeFile("slot1/deviceProperties/serialNumber", std::string("AB\0\n", 4));
    tree.writeFile("slot1/busProperties/short", std::string("\x01\x02", 2));

    // An empty file is still a property, and it reads as an empty text.
    tree.writeFile("slot1/deviceProperties/empty", "");
    VOLDDeviceIteratorWithBusToken devices(kInterface);

    // A byte read returns the file exactly, including the embedded zero and the newline.
    EXPECT_EQ(devices.devicePropertyBytes("serialNumber"), std::string("AB\0\n", 4));
    // A text read takes the last byte for the terminator, whatever it is.
    EXPECT_EQ(deviceText(devices, "serialNumber"), std::string("AB\0", 3));
    EXPECT_EQ(deviceText(devices, "empty"), "");
    // A short number fills the low bytes over what the caller put there.
    uint32_t value = 0xAAAAAAAA;
    devices.getBusProperty("short", &value);
    // Bytes 01 and 02 fill the lowest two bytes, lowest first, and the upper 0xAAAA is left from
    // before.
    EXPECT_EQ(value, 0xAAAA0201u);
    value = 0;
    devices.getDeviceProperty("serialNumber", &value);
    // The bytes A, B, zero and newline are placed lowest first: 0x41, 0x42, 0x00 and 0x0A give
    // 0x0A004241.
    EXPECT_EQ(value, 0x0A004241u);
}

TEST(DeviceIteratorTest, FailuresAreThrownWithThePlatformCode) {
    kzdriver::DeviceTree tree;
    tree.addModule({6620, "SN", "slot1", "0", ""});
    // Five bytes do not fit in a uint32_t.
    tree.writeFile("slot1/busProperties/wide", "12345");
    tree.writeFile("slot1/deviceInterfaces/kzhx6_driver_kzhx6\\0/interfacePath",
                   std::string(256, 'p'));
    // slot2 has the interface folder but no interfacePath file.
    tree.makeDirectory("slot2/deviceInterfaces/kzhx6_driver_kzhx6\\0");  // no interface path

    VOLDDeviceIteratorWithBusToken devices(kInterface);

    uint32_t number = 0;
    std::string text;
    // A missing property gives -52006 whatever type is read, and a property too wide for a number
    // gives -52019.
    EXPECT_EQ(thrownCode([&] { devices.getBusProperty("missing", &number); }), -52006);
    EXPECT_EQ(thrownCode([&] { devices.getBusProperty("wide", &number); }), -52019);
    EXPECT_EQ(thrownCode([&] { devices.getBusProperty("missing", text); }), -52006);
    EXPECT_EQ(thrownCode([&] { devices.getDeviceProperty("missing", &number); }), -52006);
    EXPECT_EQ(thrownCode([&] { devices.getDeviceProperty("missing", text); }), -52006);
    // The 256-character interface path fails with the same code as the over-wide number.
    EXPECT_EQ(thrownCode([&] { devices.interfacePath(); }), -52019);
    devices.next();
    // The missing interfacePath file of slot2 fails like a missing property.
    EXPECT_EQ(thrownCode([&] { devices.interfacePath(); }), -52006);
    // Only two modules exist, so the second next reaches the end.
    devices.next();
    EXPECT_TRUE(devices.atEnd());
}

TEST(DeviceIteratorTest, TheThrownDetailsNameThePlaceOfTheFailure) {
    kzdriver::DeviceTree tree;
    tree.addModule({6610, "SN", "slot1", "0", ""});
    VOLDDeviceIteratorWithBusToken devices(kInterface);

    try {
        uint32_t value = 0;
        devices.getBusProperty("missing", &value);
        FAIL() << "nothing thrown";
    } catch (const kzerr::Exception& exception) {
        // The status text is JSON that names where the failure was raised: the source file, the
        // line within it and the component.
        const std::string json = exception.status().text();
        EXPECT_NE(json.find("\"file\":\"kzvold/linuxDevEnumHelper\""), std::string::npos) << json;
        EXPECT_NE(json.find("\"line\":87"), std::string::npos) << json;
        EXPECT_NE(json.find("\"component\":\"kzhx6\""), std::string::npos) << json;
    }
}

struct TokenCase {
    kzdriver::BusProperties bus;
    std::string token;
};

// Only the identity and the slot are set; the other bus fields keep their defaults.
kzdriver::BusProperties busOf(uint32_t vendor, uint32_t device, uint32_t subsystemVendor,
                              uint32_t subsystem, uint32_t revision, const char* slotPath) {
    kzdriver::BusProperties bus;
    bus.vendorId = vendor;
    bus.deviceId = device;
    bus.subsystemVendorId = subsystemVendor;
    bus.subsystemId = subsystem;
    bus.revision = revision;
    bus.slotPath = slotPath;
    return bus;
}

// The token is the module's identity in the configuration: its PCI identity and its slot.
TEST(DeviceIteratorTest, TheTokenNamesTheModulesPciIdentityAndSlot) {
    // The token is PCI:VEN_ with the vendor, DEV_ with the device, SUBSYS_ with the subsystem
    // vendor then the subsystem, REV_ with the revision, then a slash and the slot path. Values
    // are upper-case hex, padded to 4 digits, or 2 for the revision. Wider values keep all their
    // digits: vendor 0x12345 gives VEN_12345, and revision 0x100 gives REV_100. An empty slot
    // leaves the slash at the end.
    const TokenCase cases[] = {
        {busOf(0x8086, 0x00AB, 0x1234, 0x76F0, 0x0A, "12/3"),
         "PCI:VEN_8086&DEV_00AB&SUBSYS_123476F0&REV_0A/12/3"},
        {busOf(0x1E4A, 0x7A00, 0x1E4A, 0x76EC, 1, "3"),
         "PCI:VEN_1E4A&DEV_7A00&SUBSYS_1E4A76EC&REV_01/3"},
        {busOf(0x12345, 0xB, 0x1, 0x2, 0x100, ""), "PCI:VEN_12345&DEV_000B&SUBSYS_00010002&REV_100/"},
    };
    for (const TokenCase& c : cases) {
        // A fresh tree for each case, so each iterator sees a single module.
        kzdriver::DeviceTree tree;
        kzdriver::ModuleDescription layout;
        layout.deviceName = "slot1";
        layout.bus = c.bus;
        tree.addModule(layout);
        VOLDDeviceIteratorWithBusToken devices(kInterface);
        ASSERT_FALSE(devices.atEnd());
        EXPECT_EQ(devices.persistentToken(), c.token);
    }
}

TEST(DeviceIteratorTest, ATokenWithAPropertyMissingFailsWhole) {
    kzdriver::DeviceTree tree;
    tree.addModule({6620, "SN", "slot1", "0", ""});
    // Removes one of the bus properties the token is built from.
    std::remove((tree.root() + "slot1/busProperties/pciRevision").c_str());
    VOLDDeviceIteratorWithBusToken devices(kInterface);
    // The token read fails with the missing-property code rather than returning a token without a
    // revision.
    EXPECT_EQ(thrownCode([&] { devices.persistentToken(); }), -52006);
}

TEST(DeviceIteratorTest, EachIteratorOfTheFactoryWalksTheDevicesAfresh) {
    kzdriver::DeviceTree tree;
    tree.addModule({6610, "A", "slot1", "0", ""});
    tree.addModule({6630, "B", "slot2", "0", ""});
    const kzjsonconfig::internal::VOLDDeviceIteratorFactoryForBus factory(kInterface);
    // Used through the const base interface, as any caller of the interface would use it.
    const kzjsonconfig::DeviceIteratorFactoryInterface& iterators = factory;

    // Both walks list both modules from the first one, so each createIterator call starts a new
    // walk.
    for (int walk = 0; walk < 2; ++walk) {
        std::vector<std::string> names;
        for (const std::unique_ptr<kzjsonconfig::DeviceIteratorInterface> devices =
                 iterators.createIterator();
             !devices->atEnd(); devices->next()) {
            names.push_back(devices->deviceName());
        }
        EXPECT_EQ(names, (std::vector<std::string>{"slot1", "slot2"}));
    }
}

}  // namespace
