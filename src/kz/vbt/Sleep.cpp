#include "kz/vbt/Sleep.h"

#include <cerrno>
#include <ctime>

namespace kz {
namespace vbt {
namespace osdep {

void sleepMilliseconds(unsigned milliseconds) {
    timespec remaining{static_cast<time_t>(milliseconds / 1000),
                       static_cast<long>(milliseconds % 1000) * 1000000L};
    // A relative sleep reports what is left when a signal cuts it short.
    while (::clock_nanosleep(CLOCK_MONOTONIC, 0, &remaining, &remaining) == EINTR) {
    }
}

}  // namespace osdep
}  // namespace vbt
}  // namespace kz
