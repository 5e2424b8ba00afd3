#pragma once

namespace kz {
namespace vbt {
namespace osdep {

// Sleeps on the monotonic clock for the whole time, also when signals interrupt it.
void sleepMilliseconds(unsigned milliseconds);

}  // namespace osdep
}  // namespace vbt
}  // namespace kz
