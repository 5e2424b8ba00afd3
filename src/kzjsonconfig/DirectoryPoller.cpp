/*
 * Runs a loop on its own thread that blocks on the directory monitor and asks the target to update
 * after each wake. Stop sets the flag, wakes the monitor so that the blocked wait returns, and
 * then joins. Exceptions in the loop are logged and followed by a short sleep, so the loop keeps
 * going.
 */
#include "kzjsonconfig/DirectoryPoller.h"

#include <time.h>

#include <cerrno>
#include <exception>

#include "kzjsonconfig/CaughtException.h"
#include "kzjsonconfig/SynchronizedConfigurationInterface.h"

namespace kzjsonconfig {
namespace {

// A broken monitor is retried this often instead of spinning.
void sleepAfterFailure() {
    // The sleep lasts 10 ms. Nanosleep writes the time still left into remaining, so an
    // interrupted sleep resumes rather than starting over.
    timespec remaining{0, 10 * 1000 * 1000};
    while (::nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

}  // namespace

DirectoryPoller::DirectoryPoller(SynchronizedConfigurationInterface* target,
                                 const char* directory)
    : target_(target), monitor_(directory) {}

DirectoryPoller::~DirectoryPoller() { stop(); }

void DirectoryPoller::start(nKZVOLDS100::tStatus& status) {
    controller_.start(this, status);
}

void DirectoryPoller::stop() {
    // The flag is set before the wake, so the woken loop sees it and returns without a last
    // requestUpdate.
    stopRequested_ = true;
    monitor_.wake();
    controller_.join();
}

void DirectoryPoller::run() {
    while (!stopRequested_) {
        try {
            monitor_.wait(nullptr);
            if (stopRequested_) {
                return;
            }
            target_->requestUpdate();
        } catch (const std::exception&) {
            logCaughtException();
            sleepAfterFailure();
        }
    }
}

}  // namespace kzjsonconfig
