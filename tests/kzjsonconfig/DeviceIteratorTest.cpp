#include "kzjsonconfig/VOLDDeviceIteratorWithBusToken.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "capabilities/DeviceCaps.h"
#include "errors/Exception.h"
#include "kzdriver/StandinDriver.h"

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

TEST(DeviceIteratorTest, WithoutModulesItStandsAtTheEnd) {
    kzdriver::DeviceTree tree;
    const VOLDDeviceIteratorWithBusToken devices(kInterface);
    EXPECT_TRUE(devices.atEnd());
}

TEST(DeviceIteratorTest, ReadsEveryModelsProductIdAndSerialNumber) {
    kzdriver::DeviceTree tree;
    std::vector<std::string> paths;
    for (const kzdriver::ModelIdentity& model : kzdriver::models()) {
        paths.push_back(tree.addModule({model.model, "SN" + std::to_string(model.model),
                                        "slot" + std::to_string(model.model), "0", ""}));
    }

    VOLDDeviceIteratorWithBusToken devices(kInterface);
    size_t index = 0;
    for (; !devices.atEnd(); devices.next(), ++index) {
        ASSERT_LT(index, paths.size());
        const kzdriver::ModelIdentity& model = kzdriver::models()[index];
        EXPECT_EQ(devices.interfacePath(), paths[index]);
        EXPECT_EQ(devices.getBusProperty("pciSubsystemID"), model.productId);
        EXPECT_EQ(devices.getDeviceProperty("serialNumber"),
                  "SN" + std::to_string(model.model) + '\0');
    }
    EXPECT_EQ(index, paths.size());
}

// What a module's token and attributes are built from, laid out as the driver does.
TEST(DeviceIteratorTest, AModuleHasEveryBusPropertyAsTheDriverWritesIt) {
    kzdriver::DeviceTree tree;
    kzdriver::ModuleSpec layout;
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
    tree.setBusProperty("slot4", "pciDeviceNumber", 9);
    tree.setBusProperty("slot4", "pciSlotPath", "3.2");

    const VOLDDeviceIteratorWithBusToken devices(kInterface);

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
        EXPECT_EQ(devices.getBusProperty(name), value) << name;
    }
    // Text properties keep the zero byte that ends them.
    const std::string bytes = tree.folder() + "/proc/driver/kz/slot4/busProperties/pciSlotPath";
    std::ifstream slotPath(bytes, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(slotPath), {}), std::string("3.2\0", 4));
    EXPECT_EQ(devices.getDeviceProperty("serialNumber"), std::string("01ABCDEF\0", 9));
}

TEST(DeviceIteratorTest, APropertyKeepsTheDriversBytes) {
    kzdriver::DeviceTree tree;
    tree.addModule({6620, "", "slot1", "0", ""});
    tree.writeFile("slot1/deviceProperties/serialNumber", std::string("AB\0\n", 4));
    tree.writeFile("slot1/busProperties/short", std::string("\x01\x02", 2));

    const VOLDDeviceIteratorWithBusToken devices(kInterface);

    EXPECT_EQ(devices.getDeviceProperty("serialNumber"), std::string("AB\0\n", 4));
    EXPECT_EQ(devices.getBusProperty("short"), 0x0201u);
}

TEST(DeviceIteratorTest, FailuresAreThrownWithThePlatformCode) {
    kzdriver::DeviceTree tree;
    tree.addModule({6620, "SN", "slot1", "0", ""});
    tree.writeFile("slot1/busProperties/wide", "12345");
    tree.makeDirectory("slot2/deviceInterfaces/kzhx6_driver_kzhx6\\0");  // no interface path

    VOLDDeviceIteratorWithBusToken devices(kInterface);

    EXPECT_EQ(thrownCode([&] { devices.getBusProperty("missing"); }), -52006);
    EXPECT_EQ(thrownCode([&] { devices.getBusProperty("wide"); }), -52019);
    EXPECT_EQ(thrownCode([&] { devices.getDeviceProperty("missing"); }), -52006);
    devices.next();
    EXPECT_EQ(thrownCode([&] { devices.interfacePath(); }), -52006);
    devices.next();
    EXPECT_TRUE(devices.atEnd());
}

TEST(DeviceIteratorTest, TheThrownDetailsNameThePlaceOfTheFailure) {
    kzdriver::DeviceTree tree;
    tree.addModule({6610, "SN", "slot1", "0", ""});
    const VOLDDeviceIteratorWithBusToken devices(kInterface);

    try {
        devices.getBusProperty("missing");
        FAIL() << "nothing thrown";
    } catch (const kzerr::Exception& exception) {
        const std::string json = exception.status().text();
        EXPECT_NE(json.find("\"file\":\"kzvold/linuxDevEnumHelper\""), std::string::npos) << json;
        EXPECT_NE(json.find("\"line\":87"), std::string::npos) << json;
        EXPECT_NE(json.find("\"component\":\"kzhx6\""), std::string::npos) << json;
    }
}

}  // namespace
