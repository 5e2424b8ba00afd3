// The driver port of test builds. Device files that are stand-in modules are served by the
// emulation; any other file gets the plain system calls, as with the Linux port.
#include <errno.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "MappedModule.h"
#include "ProcessLocal.h"
#include "Requests.h"
#include "kzvold/DriverPort.h"

namespace kzdriver {
namespace {

constexpr char kDefaultRoot[] = "/proc/driver/kz/";
constexpr char kDefaultNodeRoot[] = "/dev";

// Process-wide state of the port. Every field is read and written under mutex.
struct Port {
    std::mutex mutex;
    std::string root;  // set by tests; empty: environment, then the default
    // Storage behind the text that kzport::procfsRoot hands out; nodeRootInUse does the same for
    // deviceNodeRoot.
    std::string rootInUse;
    std::string nodeRoot;  // likewise
    std::string nodeRootInUse;
    std::map<int, std::shared_ptr<detail::MappedModule>> modules;  // by descriptor
};

Port& port() {
    // Built on first use, so the port works even when called during static initialisation of other
    // files.
    static Port instance;
    return instance;
}

// Returns a shared_ptr copy, so the module stays alive for the whole request even if close erases
// the entry meanwhile.
std::shared_ptr<detail::MappedModule> moduleOf(int fd) {
    std::lock_guard<std::mutex> lock(port().mutex);
    auto found = port().modules.find(fd);
    return found != port().modules.end() ? found->second : nullptr;
}

std::string withSlash(std::string root) {
    // "data" becomes "data/", and an empty text becomes "/".
    if (root.empty() || root.back() != '/') {
        root += '/';
    }
    return root;
}

std::string withoutSlash(std::string root) {
    // "/dev//" becomes "/dev", while "/" stays as it is.
    while (root.size() > 1 && root.back() == '/') {
        root.pop_back();
    }
    return root;
}

// The setting, else the environment variable, else the fallback.
std::string chosen(const std::string& setting, const char* variable, const char* fallback) {
    if (!setting.empty()) {
        return setting;
    }
    const char* value = std::getenv(variable);
    // A variable set to an empty value counts as unset.
    return value != nullptr && *value != '\0' ? value : fallback;
}

// A text that stays valid until the value changes; tests change it only between walks.
const char* keep(std::string value, std::string& inUse) {
    std::lock_guard<std::mutex> lock(port().mutex);
    // Reassigned only on a change, so the pointer from an earlier call stays valid while the root
    // stays the same.
    if (inUse != value) {
        inUse = std::move(value);
    }
    return inUse.c_str();
}

}  // namespace

std::string setProcfsRoot(const std::string& root) {
    std::lock_guard<std::mutex> lock(port().mutex);
    std::string previous = port().root;
    // An empty root clears the setting so lookups fall back again. The previous raw setting is
    // returned, possibly empty.
    port().root = root.empty() ? std::string() : withSlash(root);
    return previous;
}

std::string procfsRoot() {
    std::lock_guard<std::mutex> lock(port().mutex);
    return withSlash(chosen(port().root, kProcfsRootVariable, kDefaultRoot));
}

std::string setDeviceNodeRoot(const std::string& root) {
    std::lock_guard<std::mutex> lock(port().mutex);
    std::string previous = port().nodeRoot;
    port().nodeRoot = root.empty() ? std::string() : withoutSlash(root);
    return previous;
}

std::string deviceNodeRoot() {
    std::lock_guard<std::mutex> lock(port().mutex);
    return withoutSlash(chosen(port().nodeRoot, kDeviceNodeRootVariable, kDefaultNodeRoot));
}

}  // namespace kzdriver

namespace kzport {

const char* procfsRoot() {
    // procfsRoot releases the mutex before keep takes it; std::mutex is not recursive, so nesting
    // the calls would deadlock.
    return kzdriver::keep(kzdriver::procfsRoot(), kzdriver::port().rootInUse);
}

const char* deviceNodeRoot() {
    return kzdriver::keep(kzdriver::deviceNodeRoot(), kzdriver::port().nodeRootInUse);
}

int open(const char* path, int flags) {
    const int fd = ::open(path, flags);
    if (fd < 0) {
        return -errno;
    }
    auto module = kzdriver::detail::MappedModule::attach(fd, path);
    if (module != nullptr) {
        std::lock_guard<std::mutex> lock(kzdriver::port().mutex);
        kzdriver::port().modules[fd] = std::move(module);
    }
    return fd;
}

void close(int fd) {
    {
        std::lock_guard<std::mutex> lock(kzdriver::port().mutex);
        // The entry is erased before ::close, so a later open that gets the same descriptor number
        // never finds the old module.
        kzdriver::port().modules.erase(fd);
    }
    ::close(fd);
}

int request(int fd, uint32_t code, kzhx6::nKZVOLD000::DeviceInterfaceRequest& block) {
    auto module = kzdriver::moduleOf(fd);
    if (module == nullptr) {
        return ::ioctl(fd, static_cast<unsigned long>(code), &block) == -1 ? -errno : 0;
    }
    // Recorded before any scripted answer, so scripted requests also show in recordedRequests.
    kzdriver::detail::recordRequest(module->path(), code, block);
    if (auto answer = kzdriver::detail::takeScriptedAnswer(module->path(), code)) {
        if (answer->error != 0) {
            return -answer->error;
        }
        // A scripted answer skips the emulation. An 8-byte scripted output into a 4-byte block
        // copies 4 bytes and reports 4 returned.
        const size_t size = std::min<size_t>(answer->output.size(), block.outputSize);
        std::copy_n(answer->output.begin(), size, reinterpret_cast<uint8_t*>(block.output));
        block.returnedSize = static_cast<uint32_t>(size);
        return 0;
    }
    return kzdriver::detail::answerRequest(*module, code, block);
}

int64_t read(int fd, void* buffer, uint64_t size) {
    // Module descriptors take no read or write calls; only requests and the switch-state mapping
    // reach them.
    if (kzdriver::moduleOf(fd) != nullptr) {
        return -ENOTSUP;
    }
    const ssize_t count = ::read(fd, buffer, size);
    return count >= 0 ? count : -errno;
}

int64_t write(int fd, const void* data, uint64_t size) {
    if (kzdriver::moduleOf(fd) != nullptr) {
        return -ENOTSUP;
    }
    const ssize_t count = ::write(fd, data, size);
    return count >= 0 ? count : -errno;
}

void* map(int fd, uint64_t offset, uint64_t length, bool writable, int& error) {
    if (auto module = kzdriver::moduleOf(fd)) {
        return kzdriver::detail::mapSwitchState(*module, fd, offset, length, writable, error);
    }
    const int protection = writable ? PROT_READ | PROT_WRITE : PROT_READ;
    void* address = ::mmap(nullptr, length, protection, MAP_SHARED, fd, static_cast<off_t>(offset));
    if (address == MAP_FAILED) {
        error = errno;
        return nullptr;
    }
    return address;
}

void unmap(void* address, uint64_t length) {
    ::munmap(address, length);
}

}  // namespace kzport
