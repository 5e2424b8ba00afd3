#include "kz/vbt/RecursiveMutex.h"

#include "kz/vbt/PthreadSetup.h"

#include <fcntl.h>
#include <unistd.h>


namespace kz {
namespace vbt {
namespace osdep {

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
    initRecursiveMutex(mutex_, options);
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
