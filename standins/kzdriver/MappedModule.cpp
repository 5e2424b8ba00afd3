#include "MappedModule.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <new>
#include <stdexcept>

namespace kzdriver {
namespace detail {
namespace {

void initialiseMutex(pthread_mutex_t& mutex, int type) {
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
    pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
    pthread_mutexattr_settype(&attributes, type);
    const int result = pthread_mutex_init(&mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
    if (result != 0) {
        throw std::runtime_error("stand-in driver: cannot make a process-shared mutex");
    }
}

void* mapWhole(int fd) {
    void* base = ::mmap(nullptr, kDeviceFileSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    return base == MAP_FAILED ? nullptr : base;
}

// A new file, or an existing regular one that is about to be made over; never the target of a
// symbolic link at path. -1 with errno on failure.
int openForCreation(const std::string& path) {
    // The file may vanish between the two opens; then creating it is tried again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
        // Non-blocking, so that a FIFO at the path cannot hang the open before it is refused.
        fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT) {
                continue;
            }
            return -1;
        }
        struct stat status {};
        if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
            return fd;
        }
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    errno = ENOENT;
    return -1;
}

}  // namespace

std::shared_ptr<MappedModule> MappedModule::attach(int fd, const std::string& path) {
    uint64_t magic = 0;
    if (::pread(fd, &magic, sizeof magic, 0) != static_cast<ssize_t>(sizeof magic) ||
        magic != kMagic) {
        return nullptr;
    }
    void* base = mapWhole(fd);
    if (base == nullptr) {
        return nullptr;
    }
    return std::shared_ptr<MappedModule>(new MappedModule(base, path));
}

std::shared_ptr<MappedModule> MappedModule::open(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    auto module = attach(fd, path);
    ::close(fd);  // the mapping stays
    return module;
}

MappedModule::~MappedModule() {
    ::munmap(base_, kDeviceFileSize);
}

FieldsGuard::FieldsGuard(pthread_mutex_t& mutex) : mutex_(mutex) {
    if (pthread_mutex_lock(&mutex_) == EOWNERDEAD) {
        pthread_mutex_consistent(&mutex_);
    }
}

FieldsGuard::~FieldsGuard() {
    pthread_mutex_unlock(&mutex_);
}

}  // namespace detail

const std::array<ModelIdentity, 9>& models() {
    static const std::array<ModelIdentity, 9> kModels = {{
        {6610, 0x76EC, 3000, 5000, false},
        {6611, 0x76ED, 3000, 5000, false},
        {6612, 0x76EE, 3000, 5000, false},
        {6620, 0x76EF, 3000, 5000, false},
        {6621, 0x76F0, 3000, 5000, false},
        {6622, 0x76F1, 3000, 5000, false},
        {6630, 0x776A, 5000, 6000, true},
        {6631, 0x7768, 5000, 6000, true},
        {6632, 0x7769, 5000, 6000, true},
    }};
    return kModels;
}

const ModelIdentity* findModel(uint32_t model) {
    for (const ModelIdentity& identity : models()) {
        if (identity.model == model) {
            return &identity;
        }
    }
    return nullptr;
}

void createDeviceFile(const std::string& path, uint32_t model) {
    using namespace detail;
    const ModelIdentity* identity = findModel(model);
    if (identity == nullptr) {
        throw std::invalid_argument("stand-in driver: unknown model " + std::to_string(model));
    }
    const int fd = openForCreation(path);
    if (fd < 0) {
        throw std::runtime_error("stand-in driver: cannot create " + path + ": " +
                                 std::strerror(errno));
    }
    // Every block is allocated before the mapping: a full disk fails here, not with SIGBUS at
    // the first store into a hole.
    int result = ::ftruncate(fd, 0) == 0 ? 0 : errno;
    if (result == 0) {
        result = ::posix_fallocate(fd, 0, static_cast<off_t>(kDeviceFileSize));
    }
    void* base = result == 0 ? mapWhole(fd) : nullptr;
    if (result == 0 && base == nullptr) {
        result = errno;
    }
    ::close(fd);
    if (base == nullptr) {
        throw std::runtime_error("stand-in driver: cannot size or map " + path + ": " +
                                 std::strerror(result));
    }
    // The file is all zero: the switch-state copies start empty, the counters at 0.
    auto* control = new (base) ControlBlock();
    control->model = model;
    initialiseMutex(control->switchLock, PTHREAD_MUTEX_ERRORCHECK);
    initialiseMutex(control->fieldsLock, PTHREAD_MUTEX_NORMAL);
    control->settlingTime = identity->settlingTime;
    control->secondTiming = identity->secondTiming;
    control->temperature = kDefaultTemperature;
    for (auto& reading : control->rawResistance) {
        reading = kNoContact;
    }
    auto* bytes = static_cast<uint8_t*>(base);
    std::memset(bytes + kFlashOffset, 0xFF, kFlashWindowSize);
    std::memset(bytes + kFlashCacheOffset, 0xFF, kFlashWindowSize);
    // Written last: a file without it is never taken for a module.
    control->magic = kMagic;
    ::munmap(base, kDeviceFileSize);
    ::unlink((path + ".unlocks").c_str());
}

}  // namespace kzdriver
