// The driver port over the Linux kernel driver of the modules.
#include <errno.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "kzvold/DriverPort.h"

namespace kzport {

const char* procfsRoot() {
    return "/proc/driver/kz/";
}

const char* deviceNodeRoot() {
    return "/dev";
}

// A failure comes back as the negated errno, so a missing file gives -ENOENT and callers only need
// to test for a negative result.
int open(const char* path, int flags) {
    const int fd = ::open(path, flags);
    return fd >= 0 ? fd : -errno;
}

void close(int fd) {
    ::close(fd);
}

// ioctl's own return value is dropped on success, and any answer from the driver comes back
// through block.
int request(int fd, uint32_t code, kzhx6::nKZVOLD000::DeviceInterfaceRequest& block) {
    return ::ioctl(fd, static_cast<unsigned long>(code), &block) == -1 ? -errno : 0;
}

int64_t read(int fd, void* buffer, uint64_t size) {
    const ssize_t count = ::read(fd, buffer, size);
    return count >= 0 ? count : -errno;
}

int64_t write(int fd, const void* data, uint64_t size) {
    const ssize_t count = ::write(fd, data, size);
    return count >= 0 ? count : -errno;
}

// A pointer can't carry a negative code, so unlike the other calls this one reports errno through
// error and returns null.
void* map(int fd, uint64_t offset, uint64_t length, bool writable, int& error) {
    const int protection = writable ? PROT_READ | PROT_WRITE : PROT_READ;
    // MAP_SHARED makes stores reach the device file's pages rather than a private copy.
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
