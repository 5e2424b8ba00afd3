#include <errno.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "StandinDriver.h"

namespace kzdriver {
namespace {

void makeDirectories(const std::string& path) {
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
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
    if (!file) {
        throw std::runtime_error("stand-in driver: cannot write " + path);
    }
}

int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
    ::remove(path);
    return 0;
}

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

DeviceTree::DeviceTree() : folder_(temporaryFolder()), root_(folder_ + "/proc/driver/kz/") {
    makeDirectories(root_.substr(0, root_.size() - 1));
    makeDirectories(folder_ + "/dev");
    previousRoot_ = setProcfsRoot(root_);
    clearRecordedRequests();
    clearScripts();
}

DeviceTree::~DeviceTree() {
    setProcfsRoot(previousRoot_);
    ::nftw(folder_.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

std::string DeviceTree::addModule(ModuleSpec layout) {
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
    writeFile(
        device + "deviceInterfaces/" + kInterfaceName + "\\" + layout.instance + "/interfacePath",
        layout.interfacePath);
    const uint32_t id = identity->productId;
    const char productId[4] = {static_cast<char>(id & 0xFF), static_cast<char>((id >> 8) & 0xFF),
                               static_cast<char>((id >> 16) & 0xFF),
                               static_cast<char>((id >> 24) & 0xFF)};
    writeFile(device + "busProperties/pciSubsystemID", std::string(productId, 4));
    writeFile(device + "deviceProperties/serialNumber", layout.serialNumber);
    makeDirectories(layout.interfacePath.substr(0, layout.interfacePath.rfind('/')));
    createDeviceFile(layout.interfacePath, layout.model);
    return layout.interfacePath;
}

void DeviceTree::writeFile(const std::string& relativePath, const std::string& bytes) const {
    writeBytes(root_ + relativePath, bytes);
}

void DeviceTree::makeDirectory(const std::string& relativePath) const {
    makeDirectories(root_ + relativePath);
}

}  // namespace kzdriver
