#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <boost/function.hpp>
#include <boost/noncopyable.hpp>

#include "kzjsonconfig/DirectoryPoller.h"
#include "kzjsonconfig_sae/systemAPIExpert/EventNotificationHandler.h"
#include "kzjsonconfig_sae/systemAPIExpert/ExpertImplementation.h"
#include "kzvold/ThrowingStatus.h"
#include "kzvold/tPnPThread.h"
#include "sysapix/cache/AsyncNotificationHandler.h"
#include "sysapix/cache/ItemCache.h"
#include "sysapix/cache/ItemCacheExpert.h"
#include "sysapix/expert/Expert.h"
#include "sysapix/task/AutoTaskQueue.h"
#include "sysapix/task/ThreadedTaskQueue.h"

namespace kzjsonconfig_sae {

// The real expert over a composition root `Objects`, which it builds first and destroys last.
// Objects names the expert in its static text kExpertName and has the members
// configurationDirectory (std::string), watchedInterfaceNames (a vector of const char*),
// configuration (a synchronized configuration), itemFactory, configurationFile,
// deviceIteratorFactory, attributeProvider, policy and createNewItem.
//
// The constructor returns with seven threads running, started in this order: three workers
// "kzswitch_sae::Worker", the directory poller "kzswitch_sae", the plug-and-play worker and
// thread, and the event-notification thread "kzswitch_sae", which alone tells the service of
// configuration changes and so starts when everything it touches is complete. A failure
// stops and joins whatever had started and propagates. The destructor stops the threads in
// the order event thread, workers (after every queued task ran), plug-and-play thread and
// worker, poller; it must not run on one of them.
template <class Objects>
class Expert : public sysapix::Expert, private boost::noncopyable {
public:
    // `notificationHandler` (not owned) delivers to the service's sink on a worker thread.
    explicit Expert(sysapix::NotificationHandler* notificationHandler)
        : notificationHandler_(notificationHandler),
          taskQueue_(std::make_unique<sysapix::ThreadedTaskQueue<kWorkerCount>>()),
          asyncNotificationHandler_(notificationHandler_, &taskQueue_),
          itemCache_(&objects_.itemFactory),
          cacheExpert_(&itemCache_, &asyncNotificationHandler_, &taskQueue_),
          directoryPoller_(&objects_.configuration, objects_.configurationDirectory.c_str()),
          pnpCallback_(
              [configuration = &objects_.configuration] { configuration->requestUpdate(); }),
          pnpThread_(std::vector<std::string>(objects_.watchedInterfaceNames.begin(),
                                              objects_.watchedInterfaceNames.end()),
                     pnpCallback_),
          eventNotificationHandler_(&objects_.configuration, &itemCache_,
                                    &asyncNotificationHandler_),
          implementation_(&itemCache_, &objects_.configuration, &objects_.configurationFile,
                          &objects_.deviceIteratorFactory, &objects_.attributeProvider,
                          &objects_.policy, &objects_.createNewItem) {
        {
            nKZVOLDS100::ThrowingStatus status;
            directoryPoller_.start(status);
        }
        {
            // Stops what it started when the watcher cannot be set up.
            nKZVOLDS100::ThrowingStatus status;
            pnpThread_.start(status);
        }
        nKZVOLDS100::ThrowingStatus status;
        eventNotificationHandler_.start(status);
    }

    ~Expert() override {
        // Releases the event thread from its wait; nothing reports a change after this.
        objects_.configuration.stop();
        eventNotificationHandler_.join();
        // Every queued notification and refresh still runs; later posts are dropped.
        taskQueue_.detach();
        // The members go in reverse: plug-and-play thread and worker, poller, cache, objects.
    }

    // Identity: the delayed expert answers these; the GUID is left as it is.
    void getGUID(_GUID* /*guid*/) override {}
    std::string getProductName() override { return std::string(); }
    std::string getVersion() override { return std::string(); }
    std::string getName() override { return Objects::kExpertName; }

    void getItemNames(std::vector<std::string>& names) override {
        cacheExpert_.getItemNames(names);
    }
    void getAllItemProperties(std::vector<IpqSysPropertyBag4*>& bags) override {
        cacheExpert_.getAllItemProperties(bags);
    }
    IpqSysPropertyBag4* getItemProperties(const std::string& name) override {
        return cacheExpert_.getItemProperties(name);
    }
    IpqSysPropertyBag4* getItemPropertiesByTags(const std::string& name,
                                                const std::vector<uint32_t>& tags,
                                                bool asynchronous) override {
        return cacheExpert_.getItemPropertiesByTags(name, tags, asynchronous);
    }
    void setLocale(uint32_t lcid) override { implementation_.setLocale(lcid); }
    void renameItem(const std::string& name, const std::string& newName, int32_t flag,
                    std::string& otherName) override {
        cacheExpert_.renameItem(name, newName, flag, otherName);
    }
    void validateItemProperties(const std::string& name, const sysapix::PropertyBagHandle& request,
                                std::set<uint32_t>& accepted, std::string& message) override {
        cacheExpert_.validateItemProperties(name, request, accepted, message);
    }
    void setItemProperties(const std::string& name, const sysapix::PropertyBagHandle& request,
                           bool& changed, std::string& message) override {
        cacheExpert_.setItemProperties(name, request, changed, message);
    }
    void resetItem(const std::string& name, int32_t mode, bool& done,
                   std::string& message) override {
        cacheExpert_.resetItem(name, mode, done, message);
    }
    void selfTestItem(const std::string& name, uint32_t mode, std::string& message) override {
        cacheExpert_.selfTestItem(name, mode, message);
    }
    void selfCalibrateItem(const std::string& name, std::string& message) override {
        cacheExpert_.selfCalibrateItem(name, message);
    }
    std::string queryFirmwareText(const std::string& name, bool flag, uint32_t selector) override {
        return cacheExpert_.queryFirmwareText(name, flag, selector);
    }
    void updateFirmwareFromImage(const std::string& name, const std::string& first, bool flag,
                                 const std::string& second, kzcom::ComPtr<IUnknown>& image,
                                 bool& outcome) override {
        cacheExpert_.updateFirmwareFromImage(name, first, flag, second, image, outcome);
    }
    void updateFirmwareToVersion(const std::string& name, const std::string& first, bool flag,
                                 const std::string& version, bool& alreadyCurrent) override {
        cacheExpert_.updateFirmwareToVersion(name, first, flag, version, alreadyCurrent);
    }
    void submitFirmwareText(const std::string& name, const std::string& text) override {
        cacheExpert_.submitFirmwareText(name, text);
    }
    void queryFirmwareState(const std::string& name, int32_t& state, int32_t& second,
                            std::string& message) override {
        cacheExpert_.queryFirmwareState(name, state, second, message);
    }

    void validateNewItem(const sysapix::PropertyBagHandle& request, std::set<uint32_t>& used,
                         std::string& message) override {
        implementation_.createNewItem(request, used, true, &message);
    }
    // The new item's bag, read after the cache picked the item up.
    IpqSysPropertyBag4* createItem(const sysapix::PropertyBagHandle& request,
                                   std::string& message) override {
        std::set<uint32_t> used;
        const std::string name = implementation_.createNewItem(request, used, false, &message);
        return cacheExpert_.getItemProperties(name);
    }
    void deleteItem(const std::string& name, uint32_t mode, bool& done,
                    std::string& message) override {
        implementation_.deleteItem(name, static_cast<int32_t>(mode), &done, &message);
    }
    int32_t translateCurrentException(std::string* message) override {
        return implementation_.translateCurrentException(message);
    }
    // The same while no expert can be built, so that the service still learns why.
    static int32_t translateWithoutExpert(uint32_t lcid, std::string* message) {
        return translateCurrentStatusException(lcid, message);
    }

private:
    static constexpr size_t kWorkerCount = 3;

    sysapix::NotificationHandler* notificationHandler_;
    Objects objects_;
    sysapix::AutoTaskQueue taskQueue_;
    sysapix::AsyncNotificationHandler asyncNotificationHandler_;
    sysapix::ItemCache itemCache_;
    sysapix::ItemCacheExpert cacheExpert_;
    kzjsonconfig::DirectoryPoller directoryPoller_;
    boost::function<void()> pnpCallback_;
    kzswitch_sae::nKZVOLD000::tPnPThread<boost::function<void()>> pnpThread_;
    EventNotificationHandler eventNotificationHandler_;
    ExpertImplementation implementation_;
};

}  // namespace kzjsonconfig_sae
