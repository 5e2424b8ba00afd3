/*
 * Gives a test-side handle on one module's shared device file. It maps the file at an interface
 * path and reads or sets the counters, timings, readings and switch-state copies in its control
 * block, which every process mapping the same file sees. Most accessors are single atomic loads or
 * stores; flash reads and writes take fieldsLock. The unlock log beside the device file is parsed
 * here into release records and reset-opening records. failNextFlashWrite and holdNextFlashWrite
 * arm one-shot flags in the control block.
 */
#include <unistd.h>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "MappedModule.h"
#include "SwitchStateLock.h"
#include "StandinDriver.h"

namespace kzdriver {

ModuleControl::ModuleControl(const std::string& interfacePath)
    : module_(detail::MappedModule::open(interfacePath)) {
    // open answers null for a missing file or one without the magic; throwing here means every
    // constructed object has a mapping.
    if (module_ == nullptr) {
        throw std::runtime_error("stand-in driver: no module at " + interfacePath);
    }
}

ModuleControl::~ModuleControl() = default;

uint32_t ModuleControl::model() const {
    return module_->control().model;
}

void ModuleControl::setBusyAnswers(uint32_t count) {
    module_->control().busyAnswers = count;
}

uint32_t ModuleControl::busyAnswersLeft() const {
    return module_->control().busyAnswers;
}

uint32_t ModuleControl::lockWaiters() const {
    return module_->control().waiters;
}

int32_t ModuleControl::lockHolder() const {
    return module_->control().holderPid;
}

uint64_t ModuleControl::lockGrants() const {
    return module_->control().grants;
}

uint32_t ModuleControl::switchStateSize() const {
    return module_->control().switchStateSize;
}

std::vector<uint8_t> ModuleControl::committedSwitchState() const {
    // Copies switchStateSize bytes from the start of the region; the size is read from the shared
    // atomic.
    return std::vector<uint8_t>(module_->committed(), module_->committed() + switchStateSize());
}

std::vector<uint8_t> ModuleControl::liveSwitchState() const {
    return std::vector<uint8_t>(module_->live(), module_->live() + switchStateSize());
}

namespace {

// One log record: the writer's pid, its kind and its payload words.
struct LogRecord {
    int32_t pid;
    uint32_t kind;
    std::vector<uint32_t> words;
};

// The records of a module's log, in order (layout in SwitchStateLock.h).
std::vector<LogRecord> readLog(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)),
                                  std::istreambuf_iterator<char>());
    // Trailing bytes beyond a multiple of 4 are dropped; a missing file reads as no bytes and so
    // gives no records.
    std::vector<uint32_t> words(bytes.size() / sizeof(uint32_t));
    std::copy(bytes.begin(), bytes.begin() + static_cast<long>(words.size() * 4),
              reinterpret_cast<char*>(words.data()));
    std::vector<LogRecord> records;
    // Each record has a three-word header: pid, payload word count, kind. Example: words
    // [7,2,1,10,11] give pid 7, kind 1, words {10,11}.
    for (size_t at = 0; at + 3 <= words.size();) {
        LogRecord record;
        record.pid = static_cast<int32_t>(words[at]);
        const uint32_t count = words[at + 1];
        record.kind = words[at + 2];
        at += 3;
        // A record whose payload runs past the end stops the parse; the records before it are
        // kept.
        if (at + count > words.size()) {
            break;
        }
        record.words.assign(words.begin() + static_cast<long>(at),
                            words.begin() + static_cast<long>(at + count));
        at += count;
        records.push_back(std::move(record));
    }
    return records;
}

}  // namespace

std::vector<UnlockRecord> ModuleControl::unlocks() const {
    std::vector<UnlockRecord> releases;
    for (LogRecord& record : readLog(module_->unlockLogPath())) {
        // Every record that is not a reset opening is a release, and a nonzero kind becomes its
        // bool field.
        if (record.kind != detail::kResetOpeningRecord) {
            releases.push_back({record.pid, record.kind != 0, std::move(record.words)});
        }
    }
    return releases;
}

std::vector<std::vector<uint32_t>> ModuleControl::resetOpenings() const {
    std::vector<std::vector<uint32_t>> openings;
    for (LogRecord& record : readLog(module_->unlockLogPath())) {
        if (record.kind == detail::kResetOpeningRecord) {
            openings.push_back(std::move(record.words));
        }
    }
    return openings;
}

// The ids of relays whose relayClosed entry is nonzero, in ascending order.
std::vector<uint32_t> ModuleControl::closedRelays() const {
    std::vector<uint32_t> closed;
    for (uint32_t relay = 0; relay < kRelayCounterCount; ++relay) {
        if (module_->control().relayClosed[relay] != 0) {
            closed.push_back(relay);
        }
    }
    return closed;
}

void ModuleControl::clearUnlocks() {
    // truncate fails when there is no log yet, and that result is ignored.
    const int result = ::truncate(module_->unlockLogPath().c_str(), 0);
    (void)result;  // no log yet: nothing to clear
}

uint32_t ModuleControl::relayCount(uint32_t relay) const {
    // The id is taken modulo kRelayCounterCount, so relay kRelayCounterCount reads counter 0; the
    // setters and setRawResistance wrap the same way.
    return module_->control().relayCounts[relay % kRelayCounterCount];
}

void ModuleControl::setRelayCount(uint32_t relay, uint32_t count) {
    module_->control().relayCounts[relay % kRelayCounterCount] = count;
}

uint32_t ModuleControl::settlingTime() const {
    return module_->control().settlingTime;
}

void ModuleControl::setSettlingTime(uint32_t microseconds) {
    module_->control().settlingTime = microseconds;
}

uint32_t ModuleControl::secondTiming() const {
    return module_->control().secondTiming;
}

void ModuleControl::setSecondTiming(uint32_t value) {
    module_->control().secondTiming = value;
}

uint32_t ModuleControl::testPort() const {
    return module_->control().testPort;
}

void ModuleControl::setRawResistance(uint32_t testPort, uint32_t reading) {
    module_->control().rawResistance[testPort % kTestPortCount] = reading;
}

void ModuleControl::setTemperature(uint32_t reading) {
    module_->control().temperature = reading;
}

std::vector<uint8_t> ModuleControl::readFlash(uint64_t offset, uint64_t size) const {
    // offset is checked first, so kFlashWindowSize - offset cannot wrap; offset equal to the
    // window size passes only with size 0.
    if (offset > kFlashWindowSize || size > kFlashWindowSize - offset) {
        throw std::out_of_range("stand-in driver: flash range");
    }
    detail::FieldsGuard guard(module_->control().fieldsLock);
    return std::vector<uint8_t>(module_->flash() + offset, module_->flash() + offset + size);
}

void ModuleControl::writeFlash(uint64_t offset, const std::vector<uint8_t>& bytes) {
    if (offset > kFlashWindowSize || bytes.size() > kFlashWindowSize - offset) {
        throw std::out_of_range("stand-in driver: flash range");
    }
    detail::FieldsGuard guard(module_->control().fieldsLock);
    // Writes flash and flash cache alike, so both hold the same bytes afterwards.
    std::copy(bytes.begin(), bytes.end(), module_->flash() + offset);
    std::copy(bytes.begin(), bytes.end(), module_->flashCache() + offset);
}

void ModuleControl::failNextFlashWrite(uint64_t bytesStored) {
    // The byte count is stored before the flag, and both stores are sequentially consistent, so
    // once the flag reads 1 the count is already in place.
    module_->control().flashFaultBytes = bytesStored;
    module_->control().flashFaultArmed = 1;
}

void ModuleControl::holdNextFlashWrite() {
    module_->control().flashHold = detail::kFlashHoldArmed;
}

// True only in the Waiting state, not while the hold is merely Armed.
bool ModuleControl::flashWriteHeld() const {
    return module_->control().flashHold == detail::kFlashHoldWaiting;
}

// Setting None both disarms a hold that has not been hit and releases a waiting write.
void ModuleControl::releaseFlashWrite() {
    module_->control().flashHold = detail::kFlashHoldNone;
}

}  // namespace kzdriver
