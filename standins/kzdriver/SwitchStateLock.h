#pragma once

#include <cstdint>

#include "MappedModule.h"

namespace kzdriver {
namespace detail {

// The device-wide switch-state lock. Held by one thread of one process at a time; a request
// waits while another holder has it, and fails with EINTR only while busy answers are left.
// 0 or -errno (EDEADLK when the calling thread holds it already).
int acquireSwitchStateLock(MappedModule& module);

// Whether the calling thread holds the lock.
bool holdsSwitchStateLock(const MappedModule& module);

// Keeps (commit) or drops the buffer changes made under the lock, records the release with
// its command words and releases the lock. -EPERM when the calling thread does not hold it.
int releaseSwitchStateLock(MappedModule& module, const uint32_t* words, uint32_t count,
                           bool commit);

// What a reset lock does once granted: opens every relay of the module, so that the reset's own
// words need only close the relays of its topology, and records the words it drove for that.
void openEveryRelay(MappedModule& module);

// Log records: pid, word count, kind (4 bytes each), then the words. Kinds 0 and 1 are releases
// without and with commit.
inline constexpr uint32_t kResetOpeningRecord = 2;

}  // namespace detail
}  // namespace kzdriver
