#include "Requests.h"

#include <errno.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "ProcessLocal.h"
#include "SwitchStateLock.h"

namespace kzdriver {
namespace detail {
namespace {

// Driver status words the stand-in answers with (platform codes).
constexpr int32_t kInvalidParameter = -52005;
// kNotFound answers a window name other than kFlashWindowName; kInvalidParameter answers a relay
// id or flash range out of bounds.
constexpr int32_t kNotFound = -52006;

// One request in flight: reads arguments by offset from the input block, writes results and
// the status word into the output block.
class Exchange {
public:
    // Holds raw pointers into the caller's blocks, so an Exchange is usable only while they are.
    // answerRequest builds it only after both addresses proved non-zero and both sizes matched the
    // table entry.
    Exchange(MappedModule& module, const kzhx6::nKZVOLD000::DeviceInterfaceRequest& block,
             uint32_t statusOffset)
        : module(module),
          in_(reinterpret_cast<const uint8_t*>(block.input)),
          out_(reinterpret_cast<uint8_t*>(block.output)),
          statusOffset_(statusOffset) {}

    // Reads go through memcpy, so an argument may sit at any offset regardless of alignment;
    // offsets are not checked here, so each handler must stay inside the inSize of its table
    // entry.
    uint32_t u32(size_t offset) const { return read<uint32_t>(offset); }
    uint64_t u64(size_t offset) const { return read<uint64_t>(offset); }
    bool flag(size_t offset) const { return in_[offset] != 0; }
    // The input carries caller addresses as 64-bit words. A zero word becomes nullptr, which the
    // flash handlers and copyWindowNames test before they dereference.
    template <typename T>
    T* pointer(size_t offset) const {
        return reinterpret_cast<T*>(read<uint64_t>(offset));
    }

    void put32(size_t offset, uint32_t value) { std::memcpy(out_ + offset, &value, 4); }
    void put64(size_t offset, uint64_t value) { std::memcpy(out_ + offset, &value, 8); }
    void put8(size_t offset, uint8_t value) { out_[offset] = value; }
    // The status word sits at the entry's statusOffset. For getRelayCount (offset 4) the count
    // goes to bytes 0 to 3 and the status to bytes 4 to 7.
    void status(int32_t code) { std::memcpy(out_ + statusOffset_, &code, 4); }

    // Public so that the free handler functions below reach the module's control block and
    // buffers.
    MappedModule& module;

private:
    template <typename T>
    T read(size_t offset) const {
        T value;
        std::memcpy(&value, in_ + offset, sizeof value);
        return value;
    }

    const uint8_t* in_;
    uint8_t* out_;
    uint32_t statusOffset_;
};

using Handler = int (*)(Exchange&);

ControlBlock& control(Exchange& exchange) {
    return exchange.module.control();
}

// ---- switch state

int lockForReset(Exchange& exchange) {
    // The switch state is reset only when the lock is granted (0), so a refused or interrupted
    // lock request leaves the buffer size and the relays as they were.
    const int result = acquireSwitchStateLock(exchange.module);
    if (result == 0) {
        control(exchange).switchStateSize = 0;
        openEveryRelay(exchange.module);
    }
    return result;
}

int resetAndLock(Exchange& exchange) {
    // Byte 12 of the 24-byte input chooses the path. Nonzero takes the reset lock exactly as
    // lockForReset does; zero only empties the buffer and takes no lock.
    if (exchange.flag(12)) {
        return lockForReset(exchange);
    }
    control(exchange).switchStateSize = 0;
    return 0;
}

// Always reports a passed self-test.
int selfTest(Exchange&) {
    return 0;
}

int lock(Exchange& exchange) {
    return acquireSwitchStateLock(exchange.module);
}

int getSwitchStateBufferSize(Exchange& exchange) {
    // The status word at offset 4 stays 0 from the cleared output block.
    exchange.put32(0, control(exchange).switchStateSize);
    return 0;
}

// A larger buffer keeps its bytes and is zero-filled behind them; a reset (size 0 first)
// therefore leaves it all zero.
int setSwitchStateBufferSize(Exchange& exchange) {
    // Resizing needs this process to hold the switch-state lock; otherwise the call fails with
    // EPERM and the size is unchanged.
    if (!holdsSwitchStateLock(exchange.module)) {
        return -EPERM;
    }
    const uint32_t size = exchange.u32(0);
    if (size > kSwitchStateCapacity) {
        return -ENOSPC;
    }
    const uint32_t old = control(exchange).switchStateSize;
    // Growing from 16 to 32 zeroes bytes 16 to 31 of both the live and the committed buffer.
    // Shrinking touches no bytes, but a later growth clears them again, so bytes beyond an old
    // size never come back.
    if (size > old) {
        std::memset(exchange.module.live() + old, 0, size - old);
        std::memset(exchange.module.committed() + old, 0, size - old);
    }
    control(exchange).switchStateSize = size;
    return 0;
}

int executeCommandsAndUnlock(Exchange& exchange) {
    // Input layout: the command words' address at 0, their count at 8, the commit flag at byte 12.
    return releaseSwitchStateLock(exchange.module, exchange.pointer<const uint32_t>(0),
                                  exchange.u32(8), exchange.flag(12));
}

int waitForSettle(Exchange& exchange) {
    // The answer comes from this process's script for the module path, not from the module's
    // state, so scripts in another process have no effect here.
    exchange.put32(0, takeWaitForSettleAnswer(exchange.module.path()));
    return 0;
}

int getSettlingTime(Exchange& exchange) {
    exchange.put32(0, control(exchange).settlingTime);
    return 0;
}

int setSettlingTime(Exchange& exchange) {
    // Setters store any value; it reads back unchanged through the matching getter.
    control(exchange).settlingTime = exchange.u32(0);
    return 0;
}

int getSecondTiming(Exchange& exchange) {
    exchange.put32(0, control(exchange).secondTiming);
    return 0;
}

int setSecondTiming(Exchange& exchange) {
    control(exchange).secondTiming = exchange.u32(0);
    return 0;
}

int getRelayCount(Exchange& exchange) {
    const uint32_t relay = exchange.u32(0);
    // Relay 1024 or above is refused only through the status word. The call still returns 0 and
    // the count word stays 0.
    if (relay >= kRelayCounterCount) {
        exchange.status(kInvalidParameter);
        return 0;
    }
    exchange.put32(0, control(exchange).relayCounts[relay]);
    return 0;
}

int setRelayCount(Exchange& exchange) {
    const uint32_t relay = exchange.u32(0);
    // This entry's status offset is 0, so a refused relay id writes kInvalidParameter into the
    // only output word.
    if (relay >= kRelayCounterCount) {
        exchange.status(kInvalidParameter);
        return 0;
    }
    control(exchange).relayCounts[relay] = exchange.u32(4);
    return 0;
}

int isSettling(Exchange& exchange) {
    // One byte, 1 or 0, at offset 0 with the status at 4.
    exchange.put8(0, takeIsSettlingAnswer(exchange.module.path()) ? 1 : 0);
    return 0;
}

// ---- the module's measurements

int configureTestPorts(Exchange& exchange) {
    // Any value is stored; the range is only checked when a reading is taken.
    control(exchange).testPort = exchange.u32(0);
    return 0;
}

int readRawResistance(Exchange& exchange) {
    const uint32_t port = control(exchange).testPort;
    // A test port of 16 or above reads kNoContact; a port inside the range reads its own atomic
    // reading.
    exchange.put32(
        0, port < kTestPortCount ? control(exchange).rawResistance[port].load() : kNoContact);
    return 0;
}

int readTemperature(Exchange& exchange) {
    exchange.put32(0, control(exchange).temperature);
    return 0;
}

// ---- the flash window. The driver keeps a cache of the flash: staged bytes live there
// until a commit writes them through.

bool isFlashWindow(const Exchange& exchange) {
    // The name's address is at 0 and its length at 8. The length excludes the terminating zero:
    // "zpc3FlashWindow" needs exactly 15, since sizeof counts 16.
    const char* name = exchange.pointer<const char>(0);
    const uint64_t length = exchange.u64(8);
    return name != nullptr && length == sizeof kFlashWindowName - 1 &&
           std::memcmp(name, kFlashWindowName, length) == 0;
}

// Checks name and range; false with the status word set when they are refused.
bool flashRange(Exchange& exchange, uint64_t offset, uint64_t size) {
    if (!isFlashWindow(exchange)) {
        exchange.status(kNotFound);
        return false;
    }
    // Comparing size against the room left after offset cannot wrap the way offset + size could.
    // Offset 0x1FFFF with size 2 is refused; offset 0x20000 with size 0 is an accepted empty
    // range.
    if (offset > kFlashWindowSize || size > kFlashWindowSize - offset) {
        exchange.status(kInvalidParameter);
        return false;
    }
    return true;
}

// Takes an armed flash-write fault: the bytes a failing write still stores.
bool takeFlashFault(Exchange& exchange, uint64_t size, uint64_t& stored) {
    // The atomic exchange disarms the fault while reading it, so among concurrent writers exactly
    // one takes it.
    if (control(exchange).flashFaultArmed.exchange(0) == 0) {
        return false;
    }
    // Armed with 100 bytes, a 40-byte write stores 40 and a 200-byte write stores 100; both then
    // fail.
    stored = std::min<uint64_t>(control(exchange).flashFaultBytes, size);
    return true;
}

// Takes an armed hold: waits, outside every lock of the module, until the test releases it.
void waitWhileHeld(Exchange& exchange) {
    std::atomic<uint32_t>& hold = control(exchange).flashHold;
    uint32_t armed = kFlashHoldArmed;
    // Only the request that moves the hold from armed to waiting is held. Any other request finds
    // it not armed and goes on at once.
    if (!hold.compare_exchange_strong(armed, kFlashHoldWaiting)) {
        return;
    }
    // Bounded, so a test that never releases cannot hang its peer.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Polls every millisecond until the test changes the value from waiting or the deadline
    // passes.
    while (hold == kFlashHoldWaiting && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Cleared on release and on timeout alike, so a hold stops a single write.
    hold = kFlashHoldNone;
}

int commitWindow(Exchange& exchange) {
    // Input layout: window name and length at 0 and 8, then the range's offset at 16 and its size
    // at 24.
    const uint64_t offset = exchange.u64(16);
    const uint64_t size = exchange.u64(24);
    if (flashRange(exchange, offset, size)) {
        // Waiting happens before the fields lock is taken, so other requests on the module can run
        // while this writer is held.
        waitWhileHeld(exchange);
        uint64_t stored = size;
        // The fault is claimed after any hold ends, so it goes to whichever writer reaches this
        // point first.
        const bool fault = takeFlashFault(exchange, size, stored);
        FieldsGuard guard(control(exchange).fieldsLock);
        // On a fault only the first stored bytes reach the flash. They stay written although the
        // call then fails with EIO.
        std::memcpy(exchange.module.flash() + offset, exchange.module.flashCache() + offset,
                    stored);
        if (fault) {
            return -EIO;
        }
    }
    return 0;
}

int getWindowCount(Exchange& exchange) {
    // There is always exactly one window; the count goes at 0 and the status at 8.
    exchange.put64(0, 1);
    return 0;
}

int copyWindowNames(Exchange& exchange) {
    char* buffer = exchange.pointer<char>(0);
    if (buffer == nullptr) {
        return -EFAULT;
    }
    // The caller's buffer must hold 64 bytes. The name is copied with its terminating zero and the
    // rest stays zero.
    std::memset(buffer, 0, 64);
    std::memcpy(buffer, kFlashWindowName, sizeof kFlashWindowName);
    return 0;
}

int getWindowSize(Exchange& exchange) {
    if (!isFlashWindow(exchange)) {
        exchange.status(kNotFound);
        return 0;
    }
    exchange.put64(0, kFlashWindowSize);
    return 0;
}

int writeRange(Exchange& exchange) {
    const auto* data = exchange.pointer<const uint8_t>(16);
    const uint64_t offset = exchange.u64(24);
    const uint64_t size = exchange.u64(32);
    // A null data address fails with EFAULT before the name and range are checked.
    if (data == nullptr) {
        return -EFAULT;
    }
    if (flashRange(exchange, offset, size)) {
        waitWhileHeld(exchange);
        uint64_t stored = size;
        const bool fault = takeFlashFault(exchange, size, stored);
        FieldsGuard guard(control(exchange).fieldsLock);
        // Writes both the cache and the flash, so a later readRange without refresh already sees
        // these bytes. A fault cuts both copies to the stored length.
        std::memcpy(exchange.module.flashCache() + offset, data, stored);
        std::memcpy(exchange.module.flash() + offset, data, stored);
        if (fault) {
            return -EIO;
        }
    }
    return 0;
}

// With refresh the flash bytes first replace the cached ones. Without it the caller gets the
// cache, which may hold bytes staged by writeCachedRange and not yet committed.
int readRangeFrom(Exchange& exchange, bool refresh) {
    const uint64_t offset = exchange.u64(16);
    const uint64_t size = exchange.u64(24);
    auto* output = exchange.pointer<uint8_t>(32);
    if (output == nullptr) {
        return -EFAULT;
    }
    if (flashRange(exchange, offset, size)) {
        FieldsGuard guard(control(exchange).fieldsLock);
        if (refresh) {
            std::memcpy(exchange.module.flashCache() + offset, exchange.module.flash() + offset,
                        size);
        }
        std::memcpy(output, exchange.module.flashCache() + offset, size);
    }
    return 0;
}

int refreshAndReadRange(Exchange& exchange) {
    return readRangeFrom(exchange, true);
}

int readRange(Exchange& exchange) {
    return readRangeFrom(exchange, false);
}

// Stages bytes in the cache only; commitWindow writes them through. No hold or fault applies here,
// since neither touches the flash.
int writeCachedRange(Exchange& exchange) {
    const auto* data = exchange.pointer<const uint8_t>(16);
    const uint64_t offset = exchange.u64(24);
    const uint64_t size = exchange.u64(32);
    if (data == nullptr) {
        return -EFAULT;
    }
    if (flashRange(exchange, offset, size)) {
        FieldsGuard guard(control(exchange).fieldsLock);
        std::memcpy(exchange.module.flashCache() + offset, data, size);
    }
    return 0;
}

int refreshRange(Exchange& exchange) {
    const uint64_t offset = exchange.u64(16);
    const uint64_t size = exchange.u64(24);
    if (flashRange(exchange, offset, size)) {
        FieldsGuard guard(control(exchange).fieldsLock);
        // Drops any staged bytes in the range in favour of what the flash holds.
        std::memcpy(exchange.module.flashCache() + offset, exchange.module.flash() + offset, size);
    }
    return 0;
}

// The requests the product sends to a real module, with their block sizes and where the
// status word lies in the output. Storage-map and controller requests never go to a real
// module: they are not served (ENOTTY, -52002).
struct Served {
    uint32_t code;
    // inSize and outSize must match the caller's block sizes exactly. statusOffset places the
    // status word after the results: 0 for 4-byte outputs, 4 for a 32-bit result, 8 for a 64-bit
    // one.
    uint32_t inSize;
    uint32_t outSize;
    uint32_t statusOffset;
    Handler handler;
};

constexpr Served kServed[] = {
    {0x200102, 4, 4, 0, lockForReset},
    {0x200103, 24, 4, 0, resetAndLock},
    {0x200104, 4, 4, 0, selfTest},
    {0x200105, 4, 4, 0, lock},
    {0x200106, 4, 8, 4, getSwitchStateBufferSize},
    {0x200107, 8, 4, 0, setSwitchStateBufferSize},
    {0x200108, 24, 4, 0, executeCommandsAndUnlock},
    {0x200109, 8, 8, 4, waitForSettle},
    {0x20010A, 4, 8, 4, getSettlingTime},
    {0x20010B, 8, 4, 0, setSettlingTime},
    {0x20010C, 4, 8, 4, getSecondTiming},
    {0x20010D, 8, 4, 0, setSecondTiming},
    {0x20010E, 8, 8, 4, getRelayCount},
    {0x20010F, 12, 4, 0, setRelayCount},
    {0x200110, 4, 8, 4, isSettling},
    {0x200200, 8, 4, 0, configureTestPorts},
    {0x200201, 4, 8, 4, readRawResistance},
    {0x200202, 4, 8, 4, readTemperature},
    {0x208140, 40, 4, 0, commitWindow},
    {0x208141, 4, 16, 8, getWindowCount},
    {0x208142, 16, 4, 0, copyWindowNames},
    {0x208143, 24, 16, 8, getWindowSize},
    {0x208144, 48, 4, 0, writeRange},
    {0x208145, 48, 4, 0, refreshAndReadRange},
    {0x208146, 48, 4, 0, writeCachedRange},
    {0x208147, 48, 4, 0, readRange},
    {0x208148, 40, 4, 0, refreshRange},
};

}  // namespace

int answerRequest(MappedModule& module, uint32_t code,
                  kzhx6::nKZVOLD000::DeviceInterfaceRequest& block) {
    const Served* served = nullptr;
    // The scan has no early exit, so the last matching entry wins; the table's codes are all
    // distinct.
    for (const Served& candidate : kServed) {
        if (candidate.code == code) {
            served = &candidate;
        }
    }
    if (served == nullptr) {
        return -ENOTTY;
    }
    // Sizes must match exactly, e.g. setRelayCount needs 12 input and 4 output bytes; a larger
    // buffer is refused too.
    if (block.inputSize != served->inSize || block.outputSize != served->outSize) {
        return -EINVAL;
    }
    if (block.input == 0 || block.output == 0) {
        return -EFAULT;
    }
    // Clearing first means any result or status a handler does not write reads back as 0.
    std::memset(reinterpret_cast<void*>(block.output), 0, block.outputSize);
    Exchange exchange(module, block, served->statusOffset);
    const int result = served->handler(exchange);
    if (result == 0) {
        // The caller's returnedSize is left untouched on a failing call.
        block.returnedSize = block.outputSize;
    }
    return result;
}

void* mapSwitchState(MappedModule& module, int fd, uint64_t offset, uint64_t length, bool writable,
                     int& error) {
    const uint64_t pageSize = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
    // Window 1 is named by an offset of exactly one page (4096 on 4 KiB pages). The length must
    // lie between 1 and the current buffer size; the file itself is mapped at kLiveOffset.
    if (offset != pageSize || length == 0 || length > module.control().switchStateSize) {
        error = EINVAL;
        return nullptr;
    }
    const int protection = writable ? PROT_READ | PROT_WRITE : PROT_READ;
    void* address =
        ::mmap(nullptr, length, protection, MAP_SHARED, fd, static_cast<off_t>(kLiveOffset));
    if (address == MAP_FAILED) {
        // errno is read right after mmap, before anything else can change it.
        error = errno;
        return nullptr;
    }
    return address;
}

}  // namespace detail
}  // namespace kzdriver
