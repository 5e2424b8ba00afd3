#include "kzjsonconfig/SynchronizedConfiguration.h"

#include <exception>
#include <utility>

#include "kzjsonconfig/Configuration.h"
#include "kzjsonconfig/ConfigurationData.h"
#include "kzjsonconfig/ConfigurationDiff.h"
#include "kzjsonconfig/DeviceIteratorFactoryInterface.h"
#include "kzjsonconfig/DeviceIteratorInterface.h"

namespace kzjsonconfig {
namespace {

// Appends each kind's tokens behind those already there; tokens are not de-duplicated.
void append(SynchronizedConfigurationInterface::ChangeSet& to,
            const SynchronizedConfigurationInterface::ChangeSet& from) {
    for (const auto& kind : from) {
        std::vector<std::string>& tokens = to[kind.first];
        tokens.insert(tokens.end(), kind.second.begin(), kind.second.end());
    }
}

// Holds an atut::RecursiveMutex for a scope.
using MutexLock = atut::RecursiveMutexLock;

}  // namespace

SynchronizedConfiguration::SynchronizedConfiguration(LockableFile* file,
                                                     DeviceIteratorFactoryInterface* iterators,
                                                     AttributeProviderInterface* provider)
    : file_(file),
      iterators_(iterators),
      provider_(provider),
      snapshotMutex_(mutexStatus_),
      waitMutex_(mutexStatus_),
      updateMutex_(mutexStatus_),
      event_(true, mutexStatus_) {
    nKZVOLDS100::tStatus::throwIfFailed(mutexStatus_);
    const std::unique_ptr<DeviceIteratorInterface> iterator(iterators_->createIterator());
    Configuration transaction(file_, iterator.get(), provider_, nullptr);
    snapshot_ = transaction.data().clone();
}

SynchronizedConfiguration::~SynchronizedConfiguration() { stop(); }

void SynchronizedConfiguration::update(const ConfigurationData& data) {
    MutexLock updateHold(updateMutex_);
    MutexLock snapshotHold(snapshotMutex_);
    const ChangeSet changes = diff(*snapshot_, data);
    std::unique_ptr<ConfigurationData> copy = data.clone();
    append(pending_, changes);
    snapshot_ = std::move(copy);
    if (!pending_.empty()) {
        event_.set();
    }
}

bool SynchronizedConfiguration::waitForChanges(ChangeSet& changes) {
    changes.clear();
    MutexLock waitHold(waitMutex_);
    for (;;) {
        // Stopped is final: no wait after it blocks, not only the first.
        if (stopped_) {
            return false;
        }
        event_.wait();
        if (stopped_) {
            return false;
        }
        reread(changes);
        {
            MutexLock updateHold(updateMutex_);
            append(changes, pending_);
            pending_.clear();
        }
        if (!changes.empty()) {
            return true;
        }
    }
}

// The file lock comes before the snapshot mutex, as in update: the new document and its diff
// are installed before the transaction lets another writer in.
void SynchronizedConfiguration::reread(ChangeSet& changes) {
    try {
        const std::unique_ptr<DeviceIteratorInterface> iterator(iterators_->createIterator());
        Configuration transaction(file_, iterator.get(), provider_, nullptr);
        std::unique_ptr<ConfigurationData> fresh = transaction.data().clone();
        MutexLock snapshotHold(snapshotMutex_);
        ChangeSet found = diff(*snapshot_, *fresh);
        snapshot_.swap(fresh);
        changes.swap(found);
    } catch (const std::exception&) {
        // A file that cannot be read now is read again at the next wake-up; the consumer
        // gets what this process changed meanwhile.
    }
}

void SynchronizedConfiguration::requestUpdate() { event_.set(); }

void SynchronizedConfiguration::stop() {
    stopped_ = true;
    event_.set();
    // Returns once no consumer is inside waitForChanges.
    MutexLock waitHold(waitMutex_);
}

std::unique_ptr<ConfigurationData> SynchronizedConfiguration::snapshot() {
    MutexLock snapshotHold(snapshotMutex_);
    return snapshot_->clone();
}

}  // namespace kzjsonconfig
