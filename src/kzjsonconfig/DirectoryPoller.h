#pragma once

#include <atomic>

#include <boost/noncopyable.hpp>

#include "kzafa/DirectoryMonitorImpl.h"
#include "kzvold/tStatus.h"
#include "kzvold/tThreadController.h"

namespace kzjsonconfig {

class SynchronizedConfigurationInterface;

// The thread that watches the configuration folder and asks the synchronized configuration to
// read the file again after every change there, whoever made it. It never takes a
// configuration lock: requestUpdate only sets an event.
class DirectoryPoller : private kzswitch_sae::nKZVOLD000::iThread, private boost::noncopyable {
public:
    // Watches the folder at once (kzerr::Exception on failure); the target is not owned.
    DirectoryPoller(SynchronizedConfigurationInterface* target, const char* directory);
    ~DirectoryPoller() override;

    // Starts the thread "kzswitch_sae" with normal scheduling.
    void start(nKZVOLDS100::tStatus& status);
    // Ends the loop without a last request, and joins the thread.
    void stop();

private:
    void run() override;

    // Written by the stopping thread, read by the poller.
    std::atomic<bool> stopRequested_{false};
    SynchronizedConfigurationInterface* target_;
    kzafa::DirectoryMonitorImpl monitor_;
    kzswitch_sae::nKZVOLD000::tThreadController controller_;
};

}  // namespace kzjsonconfig
