#pragma once

// Test API of the stand-in kernel driver (library kzport_standin). Tests lay out a driver tree
// in a temporary folder, make modules of any of the nine models, look at and steer what the
// stand-in does, and read back the request blocks that their process sent.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "capabilities/DeviceCaps.h"

namespace kzdriver {

namespace detail {
class MappedModule;
}

// The driver interface under which modules appear.
inline constexpr char kInterfaceName[] = "kzhx6_driver_kzhx6";
// The flash window every module offers.
inline constexpr char kFlashWindowName[] = "zpc3FlashWindow";
inline constexpr uint64_t kFlashWindowSize = 0x20000;
// Largest switch-state buffer a module holds.
inline constexpr uint32_t kSwitchStateCapacity = 1u << 20;
// Relay hardware ids with a relay counter: 0 to 1023, all a command word can address.
inline constexpr uint32_t kRelayCounterCount = 1024;
// Test-port settings with a raw resistance reading of their own: 0 to 15.
inline constexpr uint32_t kTestPortCount = 16;
// Readings of a fresh module: no contact on every test port, 25 degrees Celsius.
inline constexpr uint32_t kNoContact = 4095;
inline constexpr uint32_t kDefaultTemperature = 25 * 256;

struct ModelIdentity {
    uint32_t model;         // 6610 ...
    uint32_t productId;     // PCI subsystem ID, the bus property "pciSubsystemID"
    uint32_t settlingTime;  // microseconds, a fresh module's setting
    uint32_t secondTiming;
    // Latching relays, set and reset by pulses (6630, 6631, 6632).
    bool pulsedDrive;
};

// The nine models; null for any other number.
const ModelIdentity* findModel(uint32_t model);
const std::array<ModelIdentity, 9>& models();

// Environment variables through which every copy of the stand-in port in a process (the test
// program's and those linked into the libraries it loads) finds the same roots.
inline constexpr char kProcfsRootVariable[] = "KZ_STANDIN_PROCFS_ROOT";
inline constexpr char kDeviceNodeRootVariable[] = "KZ_STANDIN_DEVICE_NODE_ROOT";

// The procfs root that the stand-in port reports (ending with '/'). An empty setting falls back
// to the environment variable kProcfsRootVariable, then to "/proc/driver/kz/". Returns the
// setting it replaces.
std::string setProcfsRoot(const std::string& root);
std::string procfsRoot();

// The device-node root that the stand-in port reports (no trailing '/'); an empty setting falls
// back to kDeviceNodeRootVariable, then to "/dev". Returns the setting it replaces.
std::string setDeviceNodeRoot(const std::string& root);
std::string deviceNodeRoot();

// Creates a module's device file: the model's timing defaults, no switch-state buffer (size 0),
// the lock free, the flash erased (0xFF). Throws std::runtime_error on failure.
void createDeviceFile(const std::string& path, uint32_t model);

// The PCI bus properties of a module as the driver publishes them.
struct BusProperties {
    uint32_t vendorId = ascapsu::kMakerPciVendorId;
    uint32_t deviceId = 0x7A00;
    uint32_t subsystemVendorId = ascapsu::kMakerPciVendorId;
    uint32_t subsystemId = 0;  // 0: the model's product ID
    uint32_t revision = 1;
    std::string slotPath = "0";  // a text property
    uint32_t busNumber = 5;
    uint32_t deviceNumber = 0;
    uint32_t functionNumber = 0;
    uint32_t linkWidth = 1;
    uint32_t maxLinkWidth = 1;
};

struct ModuleDescription {
    uint32_t model = 6610;
    std::string serialNumber = "01ABCDEF";
    std::string deviceName;      // directory below the root; "device<n>" when empty
    std::string instance = "0";  // instance part of the interface directory's name
    std::string interfacePath;   // device file; <folder>/dev/kzhx6-<device name> when empty
    BusProperties bus = {};
};

// A driver tree in a fresh temporary folder, made the stand-in's procfs root and device-node
// root for the life of the object, also through the environment, so that every copy of the
// stand-in port in the process sees it; the folder is removed at the end. Building one also
// forgets the process's recorded requests and scripted answers.
class DeviceTree {
public:
    DeviceTree();
    DeviceTree(const DeviceTree&) = delete;
    DeviceTree& operator=(const DeviceTree&) = delete;
    ~DeviceTree();

    const std::string& folder() const { return folder_; }
    const std::string& root() const { return root_; }  // <folder>/proc/driver/kz/
    // <folder>/dev, made with the tree; the driver's node folder below it is not.
    const std::string& deviceNodeRoot() const { return nodeRoot_; }
    // <deviceNodeRoot>/kz
    std::string nodeFolder() const;

    // Lays out a module under the interface kInterfaceName as the driver does: interfacePath,
    // every bus property the software reads (numbers as 4 bytes in host byte order, the slot
    // path as text followed by a zero byte), the device property serialNumber (the text and a
    // zero byte) and the device file. Returns the interface path. No device node is made.
    std::string addModule(ModuleDescription layout = {});
    // Replaces a module's bus property, as a number or as a text with its zero byte.
    void setBusProperty(const std::string& deviceName, const std::string& name,
                        uint32_t value) const;
    void setBusProperty(const std::string& deviceName, const std::string& name,
                        const std::string& text) const;

    // The driver's node folder comes and goes with the driver.
    void makeNodeFolder() const;
    void removeNodeFolder() const;  // with the nodes in it
    // Creates or removes the node "<device>\<interface>\<n>" in the node folder (made as
    // needed); returns its path.
    std::string addNode(const std::string& device, const std::string& interface = kInterfaceName,
                        const std::string& n = "0") const;
    void removeNode(const std::string& device, const std::string& interface = kInterfaceName,
                    const std::string& n = "0") const;

    // Writes a file below the root (parents made as needed) with exactly these bytes.
    void writeFile(const std::string& relativePath, const std::string& bytes) const;
    // Makes a directory below the root (parents made as needed).
    void makeDirectory(const std::string& relativePath) const;

private:
    std::string folder_;
    std::string root_;
    std::string nodeRoot_;
    std::string previousRoot_;
    std::string previousNodeRoot_;
    // The variables as they were, to be put back.
    std::optional<std::string> previousRootVariable_;
    std::optional<std::string> previousNodeRootVariable_;
    int modules_ = 0;
};

// One release of a module's switch-state lock as the driver saw it.
struct UnlockRecord {
    int32_t pid;  // process that released
    bool commit;
    std::vector<uint32_t> words;
};

// A test's handle on one module's driver-side state, shared by every process that opens it.
// Throws std::runtime_error when the path is not a stand-in module.
class ModuleControl {
public:
    explicit ModuleControl(const std::string& interfacePath);
    ~ModuleControl();
    ModuleControl(const ModuleControl&) = delete;
    ModuleControl& operator=(const ModuleControl&) = delete;

    uint32_t model() const;

    // The next count lock requests (lock, lockForReset, resetAndLock with its flag) fail with
    // EINTR (-52025) at once; only then do requests wait for and take the lock.
    void setBusyAnswers(uint32_t count);
    uint32_t busyAnswersLeft() const;
    // Lock requests waiting in the driver right now, in any process.
    uint32_t lockWaiters() const;
    // Process holding the lock, 0 when it is free.
    int32_t lockHolder() const;
    // Lock requests granted so far.
    uint64_t lockGrants() const;

    uint32_t switchStateSize() const;
    // The buffer as of the last committed release, and as mapped right now.
    std::vector<uint8_t> committedSwitchState() const;
    std::vector<uint8_t> liveSwitchState() const;

    // Every release so far, in order, with its command words and commit flag.
    std::vector<UnlockRecord> unlocks() const;
    // Forgets the releases and the reset openings.
    void clearUnlocks();

    // A reset lock (lockForReset, resetAndLock with its flag) opens every relay of the module
    // before it is granted, so that a reset sends only the closes of its new topology. The words
    // the module drove for that, one list per reset lock, kept in the log of the releases.
    std::vector<std::vector<uint32_t>> resetOpenings() const;
    // Hardware ids of the relays the module holds closed, ascending: the words of committed
    // releases move them (held drive: field 0 opens, 1 closes; pulsed drive: 1 sets, 2 resets,
    // 0 ends the pulse), a reset lock opens them all.
    std::vector<uint32_t> closedRelays() const;

    // Operation counters; a committed close of a relay (field value 1 in a relay-group word)
    // adds one to its counter.
    uint32_t relayCount(uint32_t relay) const;
    void setRelayCount(uint32_t relay, uint32_t count);

    uint32_t settlingTime() const;
    void setSettlingTime(uint32_t microseconds);
    uint32_t secondTiming() const;
    void setSecondTiming(uint32_t value);

    // The last test-port setting the module was given (0 for a fresh module).
    uint32_t testPort() const;
    // The raw resistance reading while the given test port is selected.
    void setRawResistance(uint32_t testPort, uint32_t reading);
    // Raw temperature in 1/256 degree Celsius.
    void setTemperature(uint32_t reading);

    // The flash behind the window kFlashWindowName, as committed (the driver also keeps a
    // cache of it, which writeFlash updates as well).
    std::vector<uint8_t> readFlash(uint64_t offset, uint64_t size) const;
    void writeFlash(uint64_t offset, const std::vector<uint8_t>& bytes);
    // The next request that writes the flash (writeRange, commitWindow), from any process,
    // stores only the first bytesStored bytes of its range (writeRange puts no more than those
    // into the driver's cache either) and then fails with EIO (-52024): a flash that breaks
    // down part-way.
    void failNextFlashWrite(uint64_t bytesStored);
    // The next request that writes the flash, from any process, waits in the driver before it
    // writes anything until releaseFlashWrite (or for at most 30 s): a test can let another
    // process run while a writer is in the middle of its commit.
    void holdNextFlashWrite();
    // Whether a held write is waiting right now.
    bool flashWriteHeld() const;
    void releaseFlashWrite();

private:
    std::shared_ptr<detail::MappedModule> module_;
};

// A request that this process sent to a stand-in module, as it left the product.
struct RecordedRequest {
    std::string interfacePath;
    uint32_t code;
    std::array<uint8_t, 32> block;  // the request block, taken before the driver answered
    std::vector<uint8_t> input;     // the input block's bytes
};

std::vector<RecordedRequest> recordedRequests();
void clearRecordedRequests();

// One prepared answer: fail the call with an errno, or answer with these output bytes (copied
// to the start of the output block) without doing anything else.
struct ScriptedAnswer {
    int error = 0;
    std::vector<uint8_t> output;
};

// Scripts of this process, used first-in first-out per module and request code.
void scriptAnswer(const std::string& interfacePath, uint32_t code, ScriptedAnswer answer);
// Answers of waitForSettle (otherwise 0, settled) and isSettling (otherwise false).
void scriptWaitForSettle(const std::string& interfacePath, const std::vector<uint32_t>& answers);
void scriptIsSettling(const std::string& interfacePath, const std::vector<bool>& answers);
void clearScripts();

}  // namespace kzdriver
