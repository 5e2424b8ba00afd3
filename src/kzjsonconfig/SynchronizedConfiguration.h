#pragma once

#include <atomic>
#include <memory>

#include <boost/noncopyable.hpp>

#include "atut/RecursiveMutex.h"
#include "kzjsonconfig/SynchronizedConfigurationInterface.h"
#include "kzvold/tSynchronization.h"

namespace kzjsonconfig {

class AttributeProviderInterface;
class DeviceIteratorFactoryInterface;
class LockableFile;

// Keeps the last known document, collects the changes that this process's transactions hand to
// update, and re-reads the file for its consumer whenever something may have changed it (the
// folder's poller, the device-node watcher). A snapshot never goes backwards: a re-read is
// installed while its transaction still holds the file lock, so no update of a transaction
// that committed later is overwritten by the older document.
class SynchronizedConfiguration : public SynchronizedConfigurationInterface,
                                  private boost::noncopyable {
public:
    // Takes the first snapshot in a transaction of its own. The three objects are not owned
    // and must outlive this one. Failures are kzerr::Exception.
    SynchronizedConfiguration(LockableFile* file, DeviceIteratorFactoryInterface* iterators,
                              AttributeProviderInterface* provider);
    ~SynchronizedConfiguration() override;

    // Called inside the transaction that committed `data`, with the file still locked.
    void update(const ConfigurationData& data) override;
    bool waitForChanges(ChangeSet& changes) override;
    void requestUpdate() override;
    void stop() override;
    std::unique_ptr<ConfigurationData> snapshot() override;

private:
    void reread(ChangeSet& changes);

    LockableFile* file_;
    DeviceIteratorFactoryInterface* iterators_;
    AttributeProviderInterface* provider_;
    ChangeSet pending_;
    nKZVOLDS100::tStatus mutexStatus_;
    atut::RecursiveMutex snapshotMutex_;
    atut::RecursiveMutex waitMutex_;
    atut::RecursiveMutex updateMutex_;
    std::unique_ptr<ConfigurationData> snapshot_;
    // The wake-up: a set wakes one waiter, which clears it; sets with no waiter collapse.
    kzswitch_sae::nKZVOLD000::tEvent event_;
    // Set by the stopping thread, read by the consumer.
    std::atomic<bool> stopped_{false};
};

}  // namespace kzjsonconfig
