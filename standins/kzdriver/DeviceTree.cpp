/*
 * Builds a temporary on-disk tree that mimics the driver's procfs entries and device nodes, and
 * points the driver port at it both in-process through setProcfsRoot and setDeviceNodeRoot and
 * through the matching environment variables. The constructor saves the previous roots and
 * variables, and the destructor restores them before deleting the whole folder, so the object's
 * lifetime bounds the redirection. addModule writes a module's interface path, bus properties and
 * serial number as files under the procfs root and creates its mapped device file. addNode and
 * removeNode manage empty files named device\interface\n in the node folder.
 */
#include <errno.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <utility>
#include <stdexcept>
#include <vector>

#include "StandinDriver.h"
#include "kzvold/DriverPort.h"

namespace kzdriver {
namespace {

void makeDirectories(const std::string& path) {
    // The search starts at index 1, so the leading slash of an absolute path yields no empty
    // prefix; each prefix is made in turn and the npos pass makes the full path. Example: "/a/b"
    // makes "/a", then "/a/b".
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        // EEXIST is accepted, so components that already exist and repeated calls both pass.
        if (!prefix.empty() && ::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
            throw std::runtime_error("stand-in driver: cannot make " + prefix + ": " +
                                     std::strerror(errno));
        }
        if (slash == std::string::npos) {
            return;
        }
    }
}

void writeBytes(const std::string& path, const std::string& bytes) {
    makeDirectories(path.substr(0, path.rfind('/')));
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // ofstream does not throw, so a failed open or write only shows up in the stream state checked
    // here.
    if (!file) {
        throw std::runtime_error("stand-in driver: cannot write " + path);
    }
}

// nftw callback: callers pass FTW_DEPTH, so children are visited before their folder and remove()
// finds each folder already empty; errors are ignored and 0 keeps the walk going.
int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
    ::remove(path);
    return 0;
}

// Tells an unset variable apart from an empty one, so restoreVariable can unset instead of setting
// "".
std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

void restoreVariable(const char* name, const std::optional<std::string>& value) {
    if (value) {
        ::setenv(name, value->c_str(), 1);
    } else {
        ::unsetenv(name);
    }
}

// The four raw bytes of the value in host byte order, as a binary property file.
std::string numberBytes(uint32_t value) {
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    return std::string(bytes, sizeof bytes);
}

// A text property: the text and its terminating zero byte.
std::string textBytes(const std::string& text) {
    return text + '\0';
}

std::string nodeName(const std::string& device, const std::string& interface,
                     const std::string& n) {
    // Joined with single backslashes into one file name, not a path: "device0", "if", "3" gives
    // "device0\if\3".
    return device + "\\" + interface + "\\" + n;
}

// An empty TMPDIR counts as unset. mkdtemp rewrites the XXXXXX in place, so it needs the writable
// vector rather than the string.
std::string temporaryFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/kzdriver-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) {
        throw std::runtime_error("stand-in driver: cannot make a temporary folder");
    }
    return buffer.data();
}

}  // namespace

DeviceTree::DeviceTree()
    : folder_(temporaryFolder()),
      root_(folder_ + "/proc/driver/kz/"),
      nodeRoot_(folder_ + "/dev") {
    // root_ ends with '/', which is dropped before making the folders.
    makeDirectories(root_.substr(0, root_.size() - 1));
    makeDirectories(nodeRoot_);
    // The folders exist before the port is pointed at them; the previous values are kept for the
    // destructor.
    previousRoot_ = setProcfsRoot(root_);
    previousNodeRoot_ = setDeviceNodeRoot(nodeRoot_);
    previousRootVariable_ = variable(kProcfsRootVariable);
    previousNodeRootVariable_ = variable(kDeviceNodeRootVariable);
    ::setenv(kProcfsRootVariable, root_.c_str(), 1);
    ::setenv(kDeviceNodeRootVariable, nodeRoot_.c_str(), 1);
    // Clears the process-wide recorded requests and scripts so each tree starts without leftovers.
    clearRecordedRequests();
    clearScripts();
}

DeviceTree::~DeviceTree() {
    // Variables and roots go back first; then the folder is deleted, with FTW_PHYS so symbolic
    // links inside are removed rather than followed.
    restoreVariable(kProcfsRootVariable, previousRootVariable_);
    restoreVariable(kDeviceNodeRootVariable, previousNodeRootVariable_);
    setProcfsRoot(previousRoot_);
    setDeviceNodeRoot(previousNodeRoot_);
    ::nftw(folder_.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

// Not made by the constructor; makeNodeFolder creates it and removeNodeFolder deletes it.
std::string DeviceTree::nodeFolder() const {
    return nodeRoot_ + "/" + kzport::kDriverNodeFolder;
}

// Unknown models throw before anything is written. modules_ counts every added module, named or
// not, so the first unnamed module is device0 and the default interface path is
// <folder>/dev/kzhx6-device0.
std::string DeviceTree::addModule(ModuleDescription layout) {
    const ModelIdentity* identity = findModel(layout.model);
    if (identity == nullptr) {
        throw std::invalid_argument("stand-in driver: unknown model " +
                                    std::to_string(layout.model));
    }
    if (layout.deviceName.empty()) {
        layout.deviceName = "device" + std::to_string(modules_);
    }
    if (layout.interfacePath.empty()) {
        layout.interfacePath = folder_ + "/dev/kzhx6-" + layout.deviceName;
    }
    ++modules_;
    const std::string device = layout.deviceName + "/";
    // Written to <device>/deviceInterfaces/<kInterfaceName>\<instance>/interfacePath as bare text
    // with no NUL, unlike the textBytes properties.
    writeFile(
        device + "deviceInterfaces/" + kInterfaceName + "\\" + layout.instance + "/interfacePath",
        layout.interfacePath);
    BusProperties& bus = layout.bus;
    // A subsystem id of 0 is replaced by the model's productId.
    if (bus.subsystemId == 0) {
        bus.subsystemId = identity->productId;
    }
    const std::pair<const char*, uint32_t> numbers[] = {
        {"pciVendorID", bus.vendorId},
        {"pciDeviceID", bus.deviceId},
        {"pciSubsystemVendorID", bus.subsystemVendorId},
        {"pciSubsystemID", bus.subsystemId},
        {"pciRevision", bus.revision},
        {"pciBusNumber", bus.busNumber},
        {"pciDeviceNumber", bus.deviceNumber},
        {"pciFunctionNumber", bus.functionNumber},
        {"pcieLinkWidth", bus.linkWidth},
        {"pcieMaxLinkWidth", bus.maxLinkWidth},
    };
    // Each number is stored as 4 raw bytes; slotPath and the serial number are stored as
    // NUL-terminated text.
    for (const auto& [name, value] : numbers) {
        setBusProperty(layout.deviceName, name, value);
    }
    setBusProperty(layout.deviceName, "pciSlotPath", bus.slotPath);
    writeFile(device + "deviceProperties/serialNumber", textBytes(layout.serialNumber));
    makeDirectories(layout.interfacePath.substr(0, layout.interfacePath.rfind('/')));
    createDeviceFile(layout.interfacePath, layout.model);
    return layout.interfacePath;
}

void DeviceTree::setBusProperty(const std::string& deviceName, const std::string& name,
                                uint32_t value) const {
    writeFile(deviceName + "/busProperties/" + name, numberBytes(value));
}

void DeviceTree::setBusProperty(const std::string& deviceName, const std::string& name,
                                const std::string& text) const {
    writeFile(deviceName + "/busProperties/" + name, textBytes(text));
}

void DeviceTree::makeNodeFolder() const {
    makeDirectories(nodeFolder());
}

void DeviceTree::removeNodeFolder() const {
    ::nftw(nodeFolder().c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

std::string DeviceTree::addNode(const std::string& device, const std::string& interface,
                                const std::string& n) const {
    const std::string path = nodeFolder() + "/" + nodeName(device, interface, n);
    // writeBytes also makes the node folder if it is missing.
    writeBytes(path, "");
    return path;
}

void DeviceTree::removeNode(const std::string& device, const std::string& interface,
                            const std::string& n) const {
    const std::string path = nodeFolder() + "/" + nodeName(device, interface, n);
    // Removing a node that does not exist throws, with the errno text.
    if (::unlink(path.c_str()) != 0) {
        throw std::runtime_error("stand-in driver: cannot remove " + path + ": " +
                                 std::strerror(errno));
    }
}

// relativePath is appended directly to root_, which already ends with '/'.
void DeviceTree::writeFile(const std::string& relativePath, const std::string& bytes) const {
    writeBytes(root_ + relativePath, bytes);
}

void DeviceTree::makeDirectory(const std::string& relativePath) const {
    makeDirectories(root_ + relativePath);
}

}  // namespace kzdriver
