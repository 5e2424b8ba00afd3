#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "StandinDriver.h"

namespace kzdriver {
namespace detail {

// A module's device file holds its whole driver-side state, so every process that opens the
// module shares it. Regions (64 KiB aligned, so any page size divides them):
//   control block | live switch-state buffer (window 1) | committed copy | flash | flash cache
inline constexpr uint64_t kRegionAlignment = 64 * 1024;
inline constexpr uint64_t kLiveOffset = kRegionAlignment;
inline constexpr uint64_t kCommittedOffset = kLiveOffset + kSwitchStateCapacity;
inline constexpr uint64_t kFlashOffset = kCommittedOffset + kSwitchStateCapacity;
inline constexpr uint64_t kFlashCacheOffset = kFlashOffset + kFlashWindowSize;
inline constexpr uint64_t kDeviceFileSize = kFlashCacheOffset + kFlashWindowSize;

inline constexpr uint64_t kMagic = 0x31305652445a4b53;  // "SKZDRV01"

struct ControlBlock {
    uint64_t magic;
    uint32_t model;
    pthread_mutex_t switchLock;  // the device-wide switch-state lock: robust, process-shared
    pthread_mutex_t fieldsLock;  // short sections over the flash and counters
    std::atomic<int32_t> holderPid;
    std::atomic<int32_t> holderTid;
    std::atomic<uint32_t> waiters;
    std::atomic<uint32_t> busyAnswers;
    std::atomic<uint64_t> grants;
    std::atomic<uint32_t> switchStateSize;
    std::atomic<uint32_t> settlingTime;
    std::atomic<uint32_t> secondTiming;
    std::atomic<uint32_t> testPort;
    std::atomic<uint32_t> temperature;
    std::atomic<uint32_t> rawResistance[kTestPortCount];
    std::atomic<uint32_t> relayCounts[kRelayCounterCount];
    // Position of each relay by hardware id: 1 closed, 0 open.
    std::atomic<uint8_t> relayClosed[kRelayCounterCount];
    // One armed flash-write fault: the next write stores only this many bytes, then fails.
    std::atomic<uint32_t> flashFaultArmed;
    std::atomic<uint64_t> flashFaultBytes;
    // A held flash write: FlashHold below.
    std::atomic<uint32_t> flashHold;
};

// States of ControlBlock::flashHold.
enum FlashHold : uint32_t { kFlashHoldNone = 0, kFlashHoldArmed = 1, kFlashHoldWaiting = 2 };

static_assert(sizeof(ControlBlock) <= kRegionAlignment, "control block fits its region");
static_assert(std::atomic<uint64_t>::is_always_lock_free, "atomics work across processes");

// The device file mapped shared into this process.
class MappedModule {
public:
    // Maps the device file open on fd; null when the file is not a stand-in module.
    static std::shared_ptr<MappedModule> attach(int fd, const std::string& path);
    // Opens and maps the device file at path; null when it is not a stand-in module.
    static std::shared_ptr<MappedModule> open(const std::string& path);

    MappedModule(const MappedModule&) = delete;
    MappedModule& operator=(const MappedModule&) = delete;
    ~MappedModule();

    const std::string& path() const { return path_; }
    ControlBlock& control() const { return *static_cast<ControlBlock*>(base_); }
    uint8_t* live() const { return region(kLiveOffset); }
    uint8_t* committed() const { return region(kCommittedOffset); }
    uint8_t* flash() const { return region(kFlashOffset); }
    uint8_t* flashCache() const { return region(kFlashCacheOffset); }
    // The file that keeps the releases of the lock.
    std::string unlockLogPath() const { return path_ + ".unlocks"; }

private:
    MappedModule(void* base, std::string path) : base_(base), path_(std::move(path)) {}
    uint8_t* region(uint64_t offset) const { return static_cast<uint8_t*>(base_) + offset; }

    void* base_;
    std::string path_;
};

// Holds a robust process-shared mutex for a scope; a holder that died leaves it consistent.
class FieldsGuard {
public:
    explicit FieldsGuard(pthread_mutex_t& mutex);
    FieldsGuard(const FieldsGuard&) = delete;
    FieldsGuard& operator=(const FieldsGuard&) = delete;
    ~FieldsGuard();

private:
    pthread_mutex_t& mutex_;
};

}  // namespace detail
}  // namespace kzdriver
