#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "kzvold/tBasicString.h"
#include "kzvold/tStatus.h"

namespace kzswitch_sae {
namespace nKZVOLD000 {

// A device node of the watched interfaces that appeared or vanished.
struct tNodeEvent {
    bool created = false;
    std::string deviceText;     // the node name before its first backslash
    std::string interfaceName;  // between the first and the second backslash
};

// Watches the driver's device nodes "<device>\<interface>\<n>" in the device-node root and in
// its driver folder, and reports nodes of the filtered interfaces. The driver folder comes and
// goes with the driver: it is watched, and scanned once, each time it is created. Nodes that
// exist when the watcher starts are not reported.
class tNotificationDispatcher {
public:
    // An empty name in the filter matches every node. The caller checks the status.
    tNotificationDispatcher(const char* const* names, uint32_t count,
                            nKZVOLDS100::tStatus& status);
    tNotificationDispatcher(const tNotificationDispatcher&) = delete;
    tNotificationDispatcher& operator=(const tNotificationDispatcher&) = delete;
    virtual ~tNotificationDispatcher();

    // Blocks until a matching node event (matched true) or a stop (matched false). The taken
    // event is copied to *event when asked.
    void wait(bool* matched, nKZVOLDS100::tStatus& status) { wait(matched, nullptr, status); }
    void wait(bool* matched, tNodeEvent* event, nKZVOLDS100::tStatus& status);

    // Once only; safe while another thread waits. Every later wait returns at once.
    void stop();

private:
    struct tEventRecord {
        tEventRecord* next = nullptr;
        bool created = false;
        bool hasText = false;
        ::nKZVOLD000::tBasicString deviceText;
        ::nKZVOLD000::tBasicString interfaceName;
    };

    bool matches(const char* interfaceName, uint64_t length) const;
    void addWatches(bool scan, nKZVOLDS100::tStatus& status);
    void scanDriverFolder(nKZVOLDS100::tStatus& status);
    void readEvents(uint32_t& mask, nKZVOLDS100::tStatus& status);
    // Queues the node when its interface matches the filter.
    void offer(const char* name, bool created, nKZVOLDS100::tStatus& status);
    void queue(bool created, const char* interfaceName, uint64_t interfaceLength,
               const char* deviceText, uint64_t deviceLength, nKZVOLDS100::tStatus& status);
    tEventRecord* takeOldest();
    void release(tEventRecord* record);

    std::vector<std::string> filter_;  // ascending, byte-wise
    tEventRecord* pendingHead_ = nullptr;
    tEventRecord* pendingTail_ = nullptr;
    tEventRecord* free_ = nullptr;
    uint32_t freeCount_ = 0;
    bool matchAll_ = false;
    int inotifyFd_ = -1;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    int driverWatch_ = -1;
    bool devWatched_ = false;
    // Set by stop on another thread.
    std::atomic<bool> stopped_{true};
    std::atomic<bool> stopRequested_{false};
    std::string nodeRoot_;
    std::string driverFolder_;
};

}  // namespace nKZVOLD000
}  // namespace kzswitch_sae
