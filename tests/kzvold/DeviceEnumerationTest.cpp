// The device-interface walk over driver trees laid out by the stand-in driver.
#include "kzvold/tDeviceInterfaceIterator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kzdriver/StandinDriver.h"

namespace {

using nKZVOLD000::tDeviceInterfaceIterator;
using nKZVOLD000::tInterfacePathText;
using nKZVOLDS100::tStatus;

// The "\\0" here is a backslash followed by the character 0, not a NUL byte; only directories
// named like this are walked as instances of the interface.
const std::string kInterfaceDirectory =
    std::string("deviceInterfaces/") + kzdriver::kInterfaceName + "\\0/";

// Checks the code together with the component, source file and line that recorded it, so each
// failure is tied to the exact place that raised it.
void expectFailure(const tStatus& status, int64_t code, const char* file, uint64_t line) {
    EXPECT_EQ(status.code, code);
    EXPECT_STREQ(status.component, "kzhx6");
    EXPECT_STREQ(status.file, file);
    EXPECT_EQ(status.line, line);
}

// A tree with one device directory "dev0" under the walked interface.
class EnumerationTest : public testing::Test {
protected:
    // Every fixture test starts with one walkable device, dev0, whose interface directory exists
    // but holds no files yet.
    void SetUp() override { tree.makeDirectory("dev0/" + kInterfaceDirectory); }

    void writeInterfacePath(const std::string& content) {
        tree.writeFile("dev0/" + kInterfaceDirectory + "interfacePath", content);
    }

    // The ASSERTs here return only from this helper, not from the calling test.
    void walk() {
        tStatus status;
        devices.globDeviceInterfaces(kzdriver::kInterfaceName, status);
        ASSERT_EQ(status.code, 0);
        ASSERT_FALSE(devices.atEnd());
    }

    kzdriver::DeviceTree tree;
    tDeviceInterfaceIterator devices;
};

// A tree with no modules must give an empty walk with code 0, not an error.
TEST(EmptyEnumerationTest, NoModulesIsAnEmptyWalkWithoutError) {
    kzdriver::DeviceTree tree;
    tDeviceInterfaceIterator devices;
    tStatus status;

    devices.globDeviceInterfaces(kzdriver::kInterfaceName, status);

    EXPECT_TRUE(devices.atEnd());
    EXPECT_EQ(status.code, 0);
}

// Only directories matching the interface with its instance part are walked. other_driver and the
// name without the instance part are skipped, so exactly the two added modules are seen, in slot
// order.
TEST(ModuleEnumerationTest, WalksEveryModuleOfTheInterfaceWithItsProperties) {
    kzdriver::DeviceTree tree;
    const std::string first = tree.addModule({6610, "SN-1", "pxi1slot2", "0", ""});
    const std::string second = tree.addModule({6631, "SN-2", "pxi1slot3", "7", ""});
    tree.makeDirectory("pxi1slot4/deviceInterfaces/other_driver\\0");
    tree.makeDirectory("pxi1slot5/deviceInterfaces/kzhx6_driver_kzhx6");  // no instance part
    tDeviceInterfaceIterator devices;
    tStatus status;
    devices.globDeviceInterfaces(kzdriver::kInterfaceName, status);

    struct Seen {
        std::string path;
        std::string name;
        uint32_t productId;
        std::string serial;
    };
    std::vector<Seen> seen;
    for (; !devices.atEnd(); devices.next()) {
        tInterfacePathText path{};
        devices.readInterfacePath(path, status);
        nKZVOLD000::tBasicString name;
        devices.getDeviceName(name, status);
        uint32_t productId = 0;
        devices.readBusProperty("pciSubsystemID", &productId, sizeof productId, nullptr, status);
        char serial[16] = {};
        uint64_t serialSize = 0;
        devices.readDeviceProperty("serialNumber", serial, sizeof serial, &serialSize, status);
        // The interface path length counts the terminating zero, and the serial property size
        // includes its zero byte.
        seen.push_back({path.text, name.c_str(), productId, std::string(serial, serialSize)});
        EXPECT_EQ(path.length, std::strlen(path.text) + 1);
    }

    EXPECT_EQ(status.code, 0);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].path, first);
    EXPECT_EQ(seen[0].name, "pxi1slot2");
    EXPECT_EQ(seen[0].productId, 0x76ECu);
    EXPECT_EQ(seen[0].serial, std::string("SN-1\0", 5));  // with its terminating zero byte
    EXPECT_EQ(seen[1].path, second);
    EXPECT_EQ(seen[1].name, "pxi1slot3");
    EXPECT_EQ(seen[1].productId, 0x7768u);
    EXPECT_EQ(seen[1].serial, std::string("SN-2\0", 5));  // with its terminating zero byte
}

struct InterfacePathCase {
    size_t bytes;
    int64_t code;
};

void PrintTo(const InterfacePathCase& c, std::ostream* out) {
    *out << c.bytes << " bytes";
}

class InterfacePathLengthTest : public EnumerationTest,
                                public testing::WithParamInterface<InterfacePathCase> {};

TEST_P(InterfacePathLengthTest, AcceptsUpTo255Bytes) {
    const std::string content(GetParam().bytes, 'p');
    writeInterfacePath(content);
    walk();
    tInterfacePathText path;
    std::memset(path.text, 'u', sizeof path.text);
    path.length = 999;
    tStatus status;

    devices.readInterfacePath(path, status);

    if (GetParam().code == 0) {
        EXPECT_EQ(status.code, 0);
        EXPECT_EQ(path.length, GetParam().bytes + 1);
        EXPECT_EQ(std::string(path.text), content);
    } else {
        expectFailure(status, GetParam().code, nKZVOLD000::kDevEnumHelperSource, 72);
        EXPECT_EQ(path.length, 999u);  // unchanged
        EXPECT_EQ(path.text[0], 'u');
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, InterfacePathLengthTest,
                         testing::Values(InterfacePathCase{0, 0}, InterfacePathCase{255, 0},
                                         InterfacePathCase{256, -52019},
                                         InterfacePathCase{5000, -52019}));

TEST_F(EnumerationTest, AMissingInterfacePathIsNotFound) {
    walk();
    tInterfacePathText path{};
    tStatus status;

    devices.readInterfacePath(path, status);

    expectFailure(status, -52006, nKZVOLD000::kDevEnumHelperSource, 87);
}

struct PropertyCase {
    const char* name;
    size_t fileBytes;
    bool withBuffer;
    uint64_t capacity;
    int64_t code;
    uint64_t size;  // expected size output
};

void PrintTo(const PropertyCase& c, std::ostream* out) {
    *out << c.name;
}

class PropertyReadTest : public EnumerationTest,
                         public testing::WithParamInterface<PropertyCase> {};

// The size output always gets the file's size, even on failure. Data is copied only when a buffer
// is given and the whole content fits, and no terminator is written after it.
TEST_P(PropertyReadTest, StoresTheSizeAndCopiesOnlyWhatFits) {
    const PropertyCase& c = GetParam();
    std::string content;
    for (size_t i = 0; i < c.fileBytes; ++i) {
        content += static_cast<char>('a' + i % 26);
    }
    tree.writeFile("dev0/busProperties/key", content);
    walk();
    std::vector<char> buffer(8192, '#');
    uint64_t size = 12345;
    tStatus status;

    devices.readBusProperty("key", c.withBuffer ? buffer.data() : nullptr, c.capacity, &size,
                            status);

    EXPECT_EQ(size, c.size);
    if (c.code == 0) {
        EXPECT_EQ(status.code, 0);
        EXPECT_EQ(std::string(buffer.data(), c.size), content.substr(0, c.size));
        EXPECT_EQ(buffer[c.size], '#');  // no terminator added
    } else {
        expectFailure(status, c.code, nKZVOLD000::kDevEnumHelperSource, 72);
        EXPECT_EQ(buffer[0], '#');
    }
}

// FiveIntoFour reports size 5 and copies nothing. A null buffer fails even with capacity 64. An
// empty file succeeds with size 0. A 5000-byte file read into 8192 bytes of room yields only its
// first 4096 bytes, with success.
INSTANTIATE_TEST_SUITE_P(
    Sizes, PropertyReadTest,
    testing::Values(PropertyCase{"FourIntoFour", 4, true, 4, 0, 4},
                    PropertyCase{"FiveIntoFour", 5, true, 4, -52019, 5},
                    PropertyCase{"SizeQueryWithNullBuffer", 4, false, 0, -52019, 4},
                    PropertyCase{"NullBufferWithRoom", 4, false, 64, -52019, 4},
                    PropertyCase{"Empty", 0, true, 0, 0, 0},
                    PropertyCase{"LongFileIsCut", 5000, true, 8192, 0, 4096}),
    [](const testing::TestParamInfo<PropertyCase>& info) { return info.param.name; });

// The same property name in busProperties and deviceProperties must not collide; the device read
// returns "device".
TEST_F(EnumerationTest, PropertiesOfEachKindAreReadFromTheirOwnFolder) {
    tree.writeFile("dev0/busProperties/same", "bus");
    tree.writeFile("dev0/deviceProperties/same", "device");
    walk();
    char bytes[16] = {};
    uint64_t size = 0;
    tStatus status;

    devices.readDeviceProperty("same", bytes, sizeof bytes, &size, status);

    EXPECT_EQ(std::string(bytes, size), "device");
    EXPECT_EQ(status.code, 0);
}

// Unlike an oversize property, a missing property stores no size: 77 stays.
TEST_F(EnumerationTest, AMissingPropertyIsNotFoundAndStoresNoSize) {
    walk();
    uint64_t size = 77;
    uint32_t value = 0;
    tStatus status;

    devices.readBusProperty("pciSubsystemID", &value, sizeof value, &size, status);

    expectFailure(status, -52006, nKZVOLD000::kDevEnumHelperSource, 87);
    EXPECT_EQ(size, 77u);
}

TEST_F(EnumerationTest, ReadsPastTheEndFindNoDevice) {
    walk();
    devices.next();
    ASSERT_TRUE(devices.atEnd());
    uint32_t value = 0;
    tStatus status;

    devices.readBusProperty("pciSubsystemID", &value, sizeof value, nullptr, status);

    expectFailure(status, -52006, nKZVOLD000::kDeviceInterfaceIteratorSource, 171);
}

// With the status already holding -5, the walk yields no device. walk() then starts a fresh walk
// with its own clean status, and the later reads with the failed status must leave path, name and
// code as they were.
TEST_F(EnumerationTest, AStatusHoldingAnErrorStopsEveryOperation) {
    writeInterfacePath("/dev/kz0");
    tStatus status;
    status.set(-5, "test", "test", 1);
    tInterfacePathText path{};
    path.length = 3;
    nKZVOLD000::tBasicString name;
    name.assign("keep", 4);

    devices.globDeviceInterfaces(kzdriver::kInterfaceName, status);
    EXPECT_TRUE(devices.atEnd());
    walk();
    devices.readInterfacePath(path, status);
    devices.getDeviceName(name, status);

    EXPECT_EQ(path.length, 3u);
    EXPECT_STREQ(name.c_str(), "keep");
    EXPECT_EQ(status.code, -5);
}

// Devices are gathered when the walk starts; dev1, created afterwards, is not visited.
TEST_F(EnumerationTest, TheWalkIsASnapshot) {
    writeInterfacePath("/dev/kz0");
    walk();
    tree.makeDirectory("dev1/" + kInterfaceDirectory);  // appears later: not seen
    devices.next();

    EXPECT_TRUE(devices.atEnd());
}

struct DeviceNameCase {
    const char* entry;  // "<root>" stands for the procfs root
    const char* name;
};

void PrintTo(const DeviceNameCase& c, std::ostream* out) {
    *out << c.entry;
}

class DeviceNameTest : public testing::TestWithParam<DeviceNameCase> {};

// The root is stripped only when the entry starts with it exactly ("/PROC" keeps its prefix). The
// name is cut before the first "/deviceInterfaces", so "a/deviceInterfaces/b/..." gives "a". An
// entry without it keeps the whole remainder, and the bare root gives an empty name.
TEST_P(DeviceNameTest, StripsTheRootAndCutsAtTheInterfaces) {
    const std::string root = "/proc/driver/kz/";
    std::string entry = GetParam().entry;
    if (entry.rfind("<root>", 0) == 0) {
        entry = root + entry.substr(6);
    }
    nKZVOLD000::tBasicString name;
    // The name is pre-filled so each case shows the old content is replaced, not appended to.
    name.assign("previous", 8);
    tStatus status;

    nKZVOLD000::deviceNameOf(entry.c_str(), root.c_str(), name, status);

    EXPECT_STREQ(name.c_str(), GetParam().name);
    EXPECT_EQ(status.code, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, DeviceNameTest,
    testing::Values(DeviceNameCase{"<root>pxi1slot2/deviceInterfaces/kzhx6_driver_kzhx6\\0",
                                   "pxi1slot2"},
                    DeviceNameCase{"<root>pxi1slot2/deviceInterfaces/", "pxi1slot2"},
                    DeviceNameCase{"<root>a/deviceInterfaces/b/deviceInterfaces/c", "a"},
                    DeviceNameCase{"<root>pxi1slot2/busProperties", "pxi1slot2/busProperties"},
                    DeviceNameCase{"/PROC/driver/kz/dev/deviceInterfaces/x", "/PROC/driver/kz/dev"},
                    DeviceNameCase{"/other/dev/deviceInterfaces/x", "/other/dev"},
                    DeviceNameCase{"<root>", ""}));

TEST(DeviceNameTest, GetDeviceNameUsesTheDriversRoot) {
    kzdriver::DeviceTree tree;
    tree.makeDirectory("slot9/" + kInterfaceDirectory);
    tDeviceInterfaceIterator devices;
    tStatus status;
    devices.globDeviceInterfaces(kzdriver::kInterfaceName, status);
    nKZVOLD000::tBasicString name;

    devices.getDeviceName(name, status);

    EXPECT_STREQ(name.c_str(), "slot9");
    EXPECT_EQ(status.code, 0);
}

}  // namespace
