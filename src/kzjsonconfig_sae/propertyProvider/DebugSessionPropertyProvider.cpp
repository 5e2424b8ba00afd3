/*
 * Serves a fixed "supported" flag and two debug-session settings kept in the item's persisted
 * device entry, caching the settings under a mutex. `refresh` reloads them from a configuration
 * snapshot only after `invalidate` has cleared `fresh_`. `writeProperties` publishes each setting
 * once it is known. `setProperties` validates the request first. When applying, it writes the
 * changed members in a file transaction, commits it, passes the data to the synchronized
 * configuration and only then updates the cache through `store`.
 */
#include "kzjsonconfig_sae/propertyProvider/DebugSessionPropertyProvider.h"

#include <memory>
#include <new>

#include "kzjsonconfig/Configuration.h"
#include "kzjsonconfig/ConfigurationData.h"
#include "kzjsonconfig/ConfigurationKeys.h"
#include "kzjsonlh/JsonAccess.h"
#include "kzjsonlh/JsonDocument.h"
#include "kzjsonlh/cJSONHolder.h"
#include "sysapix/propbag/PropertyBagHandle.h"

namespace kzjsonconfig_sae {

namespace {

constexpr uint32_t kSupportedTag = 0x10001000;
constexpr uint32_t kConfigurationTag = 0x10002000;
constexpr uint32_t kOutOfProcessTag = 0x10003000;
// Configuration values 0 and 1 are accepted; 2 and above are refused.
constexpr uint32_t kLargestConfiguration = 1;
// A fixed line, so that the refusal reads the same in every build.
const sysapix::SourceLocation kRefusedConfiguration{__FILE__, 122, kzerr::kComponentName};

namespace keys = kzjsonconfig::keys;

// Puts `value` in the place of the section's existing member (-52006 when there is none),
// under the member's own spelling.
void replaceMember(cJSON* section, const char* name, cJSON* value) {
    // The holder keeps ownership of `value` until the replace succeeds. A throw from the lookup or
    // the replace therefore leaves the new item with the holder.
    kzjsonlh::cJSONHolder held(value);
    const cJSON* old = kzjsonlh::getObjectItem(section, name);
    // The first member spelt exactly as the one found is that member.
    if (!cJSON_ReplaceItemInObjectCaseSensitive(section, old->string, held.get())) {
        throw std::bad_alloc();
    }
    held.release();
}

}  // namespace

// The token is copied into the object's own string. `served_` lists the three base tags and
// nothing else.
DebugSessionPropertyProvider::DebugSessionPropertyProvider(
    const char* token, kzjsonconfig::SynchronizedConfigurationInterface* configuration,
    kzjsonconfig::LockableFile* file, const kzjsonconfig::DeviceIteratorFactoryInterface* iterators,
    kzjsonconfig::AttributeProviderInterface* attributes)
    : token_(token),
      configuration_(configuration),
      file_(file),
      iterators_(iterators),
      attributes_(attributes),
      served_{kSupportedTag, kConfigurationTag, kOutOfProcessTag} {}

// The match is exact here, while `setProperties` tests tag ranges.
int32_t DebugSessionPropertyProvider::handles(uint32_t tag) {
    return served_.count(tag) != 0 ? kHandled : kNotHandled;
}

void DebugSessionPropertyProvider::invalidate() {
    const std::lock_guard<std::mutex> lock(mutex_);
    // Only clears the flag, and the next `refresh` reads the file data again.
    fresh_ = false;
}

void DebugSessionPropertyProvider::refresh() {
    const std::lock_guard<std::mutex> lock(mutex_);
    // Once the settings are fresh, `refresh` returns without touching the configuration.
    if (fresh_) {
        return;
    }
    // A snapshot of the configuration data is taken, and the persistent section of this token's
    // device entry is read from it.
    const std::unique_ptr<kzjsonconfig::ConfigurationData> snapshot = configuration_->snapshot();
    const cJSON* persisted =
        snapshot->getDeviceEntry(token_.c_str())->get(kzjsonconfig::kPersistentStorage);
    sessionConfiguration_ = kzjsonlh::getUInt32Member(persisted, keys::debug_session_configuration);
    sessionConfigurationKnown_ = true;
    outOfProcess_ = kzjsonlh::getBool(
        kzjsonlh::getObjectItem(persisted, keys::debug_session_server_is_out_of_process));
    outOfProcessKnown_ = true;
    // `fresh_` is set last, so a read that throws leaves it false and the next `refresh` tries
    // again.
    fresh_ = true;
}

void DebugSessionPropertyProvider::writeProperties(IpqSysPropertyBag4* bag) {
    const sysapix::PropertyBagHandle handle(bag);
    // The supported flag is const, so it is written before the lock is taken.
    handle.set(kSupportedTag, supported_);
    const std::lock_guard<std::mutex> lock(mutex_);
    if (sessionConfigurationKnown_) {
        handle.set(kConfigurationTag, sessionConfiguration_);
    }
    if (outOfProcessKnown_) {
        handle.set(kOutOfProcessTag, outOfProcess_);
    }
}

void DebugSessionPropertyProvider::setProperties(IpqSysPropertyBag4* request,
                                                 const std::vector<uint32_t>& tags,
                                                 bool validateOnly, std::set<uint32_t>& consumed,
                                                 bool* changed, std::string* /*message*/) {
    const sysapix::PropertyBagHandle handle(request);
    std::vector<uint32_t> pending;
    // Tags in the configuration range are checked by reading the value under the base tag: 2
    // throws, 1 passes. Tags in the out-of-process range pass unchecked, and every other tag is
    // skipped.
    for (const uint32_t tag : tags) {
        if (inTagRange(tag, kConfigurationTag)) {
            // The check runs in both modes, so a refused value stops the request before anything
            // is consumed or written.
            if (handle.get<uint32_t>(kConfigurationTag) > kLargestConfiguration) {
                throw sysapix::ValidationValueException(kRefusedConfiguration);
            }
        } else if (!inTagRange(tag, kOutOfProcessTag)) {
            continue;
        }
        if (validateOnly) {
            consumed.insert(tag);
        } else {
            pending.push_back(tag);
        }
    }
    // In validate-only mode, or when no tag was taken, the file is not touched.
    if (validateOnly || pending.empty()) {
        return;
    }

    // The file's lock is held for the whole transaction, never together with the mutex.
    {
        // The iterator must live as long as the transaction that borrows it.
        const std::unique_ptr<kzjsonconfig::DeviceIteratorInterface> iterator =
            iterators_->createIterator();
        kzjsonconfig::Configuration transaction(file_, iterator.get(), attributes_, nullptr);
        cJSON* persisted = transaction.data()
                               .getDeviceEntry(token_.c_str())
                               ->get(kzjsonconfig::kPersistentStorage);
        // Only the two base tags are written. Other tags of the ranges reach `pending` and have no
        // effect on the file.
        for (const uint32_t tag : pending) {
            if (tag == kConfigurationTag) {
                replaceMember(persisted, keys::debug_session_configuration,
                              kzjsonlh::createNumber(handle.get<uint32_t>(kConfigurationTag)));
            } else if (tag == kOutOfProcessTag) {
                replaceMember(persisted, keys::debug_session_server_is_out_of_process,
                              kzjsonlh::createBool(handle.get<bool>(kOutOfProcessTag)));
            }
        }
        // The file is committed first, and only then does the in-memory configuration receive the
        // same data.
        transaction.commit();
        configuration_->update(transaction.data());
    }
    // The cache changes only after the commit and the update have succeeded. An exception earlier
    // leaves the cached values as they were.
    store(pending, request);
    *changed = false;
}

// Reads the values from the request again and stores them under the mutex, marking each one as
// known.
void DebugSessionPropertyProvider::store(const std::vector<uint32_t>& pending,
                                         IpqSysPropertyBag4* request) {
    const sysapix::PropertyBagHandle handle(request);
    const std::lock_guard<std::mutex> lock(mutex_);
    for (const uint32_t tag : pending) {
        if (tag == kConfigurationTag) {
            sessionConfiguration_ = handle.get<uint32_t>(kConfigurationTag);
            sessionConfigurationKnown_ = true;
        } else if (tag == kOutOfProcessTag) {
            outOfProcess_ = handle.get<bool>(kOutOfProcessTag);
            outOfProcessKnown_ = true;
        }
    }
}

}  // namespace kzjsonconfig_sae
