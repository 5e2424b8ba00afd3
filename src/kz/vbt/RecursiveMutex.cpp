#include "kz/vbt/RecursiveMutex.h"

#include <fcntl.h>
#include <unistd.h>

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "kz/vbt/PthreadSetup.h"

namespace kz {
namespace vbt {
namespace osdep {

namespace {

// The platform layer's code of a mutex that could not be made (kzvolderr_softwareFault...).
constexpr int32_t kMutexNotMade = -52003;

}  // namespace

bool isRealTimeKernel() {
    static const bool realTime = [] {
        const int fd = ::open("/sys/kernel/realtime", O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            return false;
        }
        char byte = 0;
        const bool one = ::read(fd, &byte, 1) == 1 && byte == '1';
        ::close(fd);
        return one;
    }();
    return realTime;
}

RecursiveMutex::RecursiveMutex() {
    RecursiveMutexOptions options;
    options.priorityInheritance = isRealTimeKernel();
    if (!initRecursiveMutex(mutex_, options)) {
        // As the platform layer's mutexes report it; thrown, so that no holder of a mutex that
        // was never made exists to lock it.
        kzerr::ErrorBuilder(kMutexNotMade,
                            KZ_ERROR_LOCATION("kzvolderr_softwareFaultVOLDInternalUseOnly"))
            .raise();
    }
}

RecursiveMutex::~RecursiveMutex() { pthread_mutex_destroy(&mutex_); }

void RecursiveMutex::lock() {
    pthread_mutex_lock(&mutex_);
    owner_ = pthread_self();
    owned_ = true;
    ++depth_;
}

int RecursiveMutex::unlock() {
    if (!owned_ || pthread_equal(owner_, pthread_self()) == 0) {
        return 1;
    }
    if (depth_ > 0 && --depth_ == 0) {
        owned_ = false;
    }
    pthread_mutex_unlock(&mutex_);
    return 0;
}

}  // namespace osdep
}  // namespace vbt
}  // namespace kz
