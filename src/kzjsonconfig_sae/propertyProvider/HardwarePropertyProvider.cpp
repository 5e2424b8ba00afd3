/*
 * Publishes a hardware module's name and its readings as parallel tag arrays, one element per
 * reading. The constructor asks the device whether it has readings and whether they are fixed. It
 * reads the name and sorts the tags into static and volatile sets for handles. Fixed readings are
 * read by refresh once per invalidate; volatile ones are read by updateProperties when asked for.
 * Both paths go through updateReadings, and writeProperties publishes the cached readings only
 * while the last read succeeded.
 */
#include "kzjsonconfig_sae/propertyProvider/HardwarePropertyProvider.h"

#include <exception>

#include "errors/Exception.h"
#include "sysapix/propbag/PropertyBagHandle.h"

namespace kzjsonconfig_sae {

namespace {

constexpr uint32_t kNameTag = 0x1075000;
constexpr uint32_t kCountTag = 0x1064000;
constexpr uint32_t k105bTag = 0x105b000;
constexpr uint32_t kReadingNameTag = 0x1065000;
constexpr uint32_t kFirstTag = 0x102e000;
constexpr uint32_t kSecondTag = 0x1066000;
constexpr uint32_t kThirdTag = 0x1067000;
constexpr uint32_t kStatusTag = 0x1089000;
constexpr uint32_t kArrayTags[] = {kReadingNameTag, kFirstTag, kSecondTag, kThirdTag, kStatusTag};
// Each array holds the 0x1000 tags of its base tag; the last index is kept free.
constexpr uint32_t kLastIndex = 0xFFE;

const sysapix::SourceLocation kTooManyReadings{sysapix::kPropertyBagHandleFile, 306,
                                               kzerr::kComponentName};
const sysapix::SourceLocation kCountLookup{sysapix::kPropertyBagHandleFile, 298,
                                           kzerr::kComponentName};

// The count tag matches exactly, and the array tags match anywhere in their base tag's range, so a
// request for any single element selects the readings.
bool isReadingTag(uint32_t tag) {
    if (tag == kCountTag) {
        return true;
    }
    for (const uint32_t base : kArrayTags) {
        if (inTagRange(tag, base)) {
            return true;
        }
    }
    return false;
}

}  // namespace

HardwarePropertyProvider::HardwarePropertyProvider(HardwareDeviceInterface* device)
    : device_(device) {
    hasReadings_ = device_->hasReadings();
    try {
        name_ = device_->name();
    } catch (const kzerr::ExceptionBase&) {
        name_.clear();
    } catch (const std::exception&) {
        name_.clear();
    }
    if (hasReadings_) {
        mode_ = device_->readingsAreFixed() ? kFixedReadings : kVolatileReadings;
    }
    staticTags_.insert(kNameTag);
    // Without readings only the count is served, always as 0. With readings the five arrays go to
    // the static or volatile set by mode, and the count tag is in neither set.
    if (mode_ == kNoReadings) {
        staticTags_.insert(kCountTag);
    } else {
        (mode_ == kFixedReadings ? staticTags_ : volatileTags_)
            .insert(std::begin(kArrayTags), std::end(kArrayTags));
    }
    staticTags_.insert(k105bTag);
}

int32_t HardwarePropertyProvider::handles(uint32_t tag) {
    if (staticTags_.count(tag) != 0) {
        return kHandled;
    }
    return volatileTags_.count(tag) != 0 ? kHandledVolatile : kNotHandled;
}

void HardwarePropertyProvider::invalidate() {
    const std::lock_guard<std::mutex> lock(mutex_);
    fresh_ = false;
}

void HardwarePropertyProvider::refresh() {
    // Volatile readings are never read here; updateProperties reads them on request.
    if (mode_ != kFixedReadings) {
        return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    if (!fresh_) {
        updateReadings(&lock);
        fresh_ = true;
    }
}

bool HardwarePropertyProvider::updateProperties(const std::vector<uint32_t>& tags) {
    if (mode_ != kVolatileReadings) {
        return false;
    }
    for (const uint32_t tag : tags) {
        if (isReadingTag(tag)) {
            // One read serves the whole list, so a list naming several reading tags still reads
            // the device once.
            return updateReadings(nullptr);
        }
    }
    return false;
}

bool HardwarePropertyProvider::updateReadings(std::unique_lock<std::mutex>* held) {
    std::vector<HardwareReading> fresh;
    bool valid = false;
    // The device is read before any lock is taken, so a slow read does not block writeProperties
    // in the volatile mode.
    try {
        fresh = device_->readings();
        valid = true;
    } catch (const kzerr::ExceptionBase&) {
        fresh.clear();
    } catch (const std::exception&) {
        fresh.clear();
    }
    std::unique_lock<std::mutex> own;
    // In the fixed mode the caller's lock from refresh already guards the cache; locking mutex_
    // again here would deadlock.
    if (held == nullptr) {
        own = std::unique_lock<std::mutex>(mutex_);
    }
    bool changed = false;
    if (fresh != readings_) {
        readings_.swap(fresh);
        changed = true;
    }
    // Validity counts as a change by itself. An empty list that was read successfully, followed by
    // a failed read, leaves readings_ equal but turns readingsValid_ from true to false, so this
    // returns true.
    if (valid != readingsValid_) {
        readingsValid_ = valid;
        changed = true;
    }
    return changed;
}

void HardwarePropertyProvider::writeProperties(IpqSysPropertyBag4* bag) {
    const sysapix::PropertyBagHandle handle(bag);
    handle.set(kNameTag, name_);
    // A module without readings publishes a count of 0 and no arrays.
    if (!hasReadings_) {
        handle.set(kCountTag, int32_t{0});
    }
    handle.set(k105bTag, int32_t{0});
    if (hasReadings_) {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (readingsValid_) {
            writeReadings(bag);
        }
    }
}

void HardwarePropertyProvider::writeReadings(IpqSysPropertyBag4* bag) const {
    const sysapix::PropertyBagHandle handle(bag);
    const auto count = static_cast<int32_t>(readings_.size());
    // Entries of an earlier, longer write would otherwise stay behind.
    const HRESULT held = bag->HasTag(kCountTag);
    sysapix::throwIfFailed(held, kCountLookup);
    // A count left in the bag by an earlier write is trimmed. If the old count was 5 and the new
    // one is 3, indices 3 and 4 are removed from each of the five arrays, which is ten removals.
    if (held == kzcom::kS_OK) {
        const int32_t old = handle.get<int32_t>(kCountTag);
        for (int32_t index = count; index < old; ++index) {
            for (const uint32_t base : kArrayTags) {
                handle.remove(base + static_cast<uint32_t>(index));
            }
        }
    }
    handle.set(kCountTag, count);
    for (size_t index = 0; index < readings_.size(); ++index) {
        // Indices 0 through 0xFFE are written, at most 4095 readings. The 4096th throws, after the
        // count and the earlier elements have already been set.
        if (index > kLastIndex) {
            throw sysapix::FailException(kTooManyReadings);
        }
        const auto i = static_cast<uint32_t>(index);
        const HardwareReading& reading = readings_[index];
        handle.set(kReadingNameTag + i, reading.name);
        handle.set(kFirstTag + i, reading.first);
        handle.set(kSecondTag + i, reading.second);
        handle.set(kThirdTag + i, reading.third);
        handle.set(kStatusTag + i, reading.status);
    }
}

}  // namespace kzjsonconfig_sae
