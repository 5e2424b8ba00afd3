#include "SwitchStateLock.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace kzdriver {
namespace detail {
namespace {

int32_t currentThread() {
    return static_cast<int32_t>(::syscall(SYS_gettid));
}

// Brings the mapped buffer back to the last committed state.
void rollBack(MappedModule& module) {
    std::memcpy(module.live(), module.committed(), module.control().switchStateSize);
}

bool takeBusyAnswer(ControlBlock& control) {
    uint32_t left = control.busyAnswers.load();
    while (left > 0 && !control.busyAnswers.compare_exchange_weak(left, left - 1)) {
    }
    return left > 0;
}

constexpr uint32_t kRelayGroupWord = 0x04000000;
constexpr uint32_t kApplyWord = 0x08000000;
constexpr uint32_t kRelayGroups = kRelayCounterCount / 4;

// Calls visit(relay, field) for the four 2-bit relay fields of every relay-group word.
template <typename Visit>
void forEachRelayField(const uint32_t* words, uint32_t count, Visit visit) {
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t word = words[i];
        if ((word >> 26) != 1) {
            continue;
        }
        const uint32_t group = (word >> 8) & 0xFF;
        for (uint32_t k = 0; k < 4; ++k) {
            visit(group * 4 + k, (word >> (2 * k)) & 3);
        }
    }
}

// A committed close (field value 1) is one operation of that relay.
void countCloses(ControlBlock& control, const uint32_t* words, uint32_t count) {
    forEachRelayField(words, count, [&](uint32_t relay, uint32_t field) {
        if (field == 1) {
            control.relayCounts[relay].fetch_add(1);
        }
    });
}

bool pulsedDrive(const ControlBlock& control) {
    const ModelIdentity* identity = findModel(control.model);
    return identity != nullptr && identity->pulsedDrive;
}

// Moves the relays as the words drive them. A held-drive relay is closed while its field is 1;
// a latching relay is set by 1 and reset by 2, and 0 only ends the pulse. 3 leaves a relay.
void moveRelays(ControlBlock& control, const uint32_t* words, uint32_t count) {
    const bool pulsed = pulsedDrive(control);
    forEachRelayField(words, count, [&](uint32_t relay, uint32_t field) {
        if (field == 1) {
            control.relayClosed[relay] = 1;
        } else if (field == 2 || (field == 0 && !pulsed)) {
            control.relayClosed[relay] = 0;
        }
    });
}

void logRecord(const MappedModule& module, const uint32_t* words, uint32_t count, uint32_t kind) {
    std::vector<uint32_t> record = {static_cast<uint32_t>(::getpid()), count, kind};
    record.insert(record.end(), words, words + count);
    const int fd =
        ::open(module.unlockLogPath().c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
        const ssize_t written = ::write(fd, record.data(), record.size() * sizeof(uint32_t));
        (void)written;
        ::close(fd);
    }
}

}  // namespace

int acquireSwitchStateLock(MappedModule& module) {
    ControlBlock& control = module.control();
    if (takeBusyAnswer(control)) {
        return -EINTR;
    }
    control.waiters.fetch_add(1);
    int result = pthread_mutex_lock(&control.switchLock);
    control.waiters.fetch_sub(1);
    if (result == EOWNERDEAD) {
        // The holder died in the middle of an update, which therefore never happened.
        rollBack(module);
        pthread_mutex_consistent(&control.switchLock);
        result = 0;
    }
    if (result != 0) {
        return -result;
    }
    control.holderPid = static_cast<int32_t>(::getpid());
    control.holderTid = currentThread();
    control.grants.fetch_add(1);
    return 0;
}

bool holdsSwitchStateLock(const MappedModule& module) {
    const ControlBlock& control = module.control();
    return control.holderPid.load() == static_cast<int32_t>(::getpid()) &&
           control.holderTid.load() == currentThread();
}

int releaseSwitchStateLock(MappedModule& module, const uint32_t* words, uint32_t count,
                           bool commit) {
    if (!holdsSwitchStateLock(module)) {
        return -EPERM;
    }
    if (words == nullptr && count > 0) {
        return -EFAULT;
    }
    ControlBlock& control = module.control();
    if (commit) {
        std::memcpy(module.committed(), module.live(), control.switchStateSize);
        countCloses(control, words, count);
        moveRelays(control, words, count);
    } else {
        rollBack(module);
    }
    logRecord(module, words, count, commit ? 1u : 0u);
    control.holderPid = 0;
    control.holderTid = 0;
    pthread_mutex_unlock(&control.switchLock);
    return 0;
}

void openEveryRelay(MappedModule& module) {
    // Every group with all four relays opened: reset (2) for latching relays, then the end of
    // the pulse (0); released (0) for held-drive relays.
    const std::vector<uint32_t> fields = pulsedDrive(module.control())
                                             ? std::vector<uint32_t>{0xAA, 0x00}
                                             : std::vector<uint32_t>{0x00};
    std::vector<uint32_t> words;
    for (const uint32_t field : fields) {
        for (uint32_t group = 0; group < kRelayGroups; ++group) {
            words.push_back(kRelayGroupWord | (group << 8) | field);
        }
        words.push_back(kApplyWord);
    }
    const uint32_t count = static_cast<uint32_t>(words.size());
    moveRelays(module.control(), words.data(), count);
    logRecord(module, words.data(), count, kResetOpeningRecord);
}

}  // namespace detail
}  // namespace kzdriver
