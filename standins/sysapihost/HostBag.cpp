/*
 * Implements the service's property bag: a map from tag to typed value plus a set of tags marked
 * modified, all guarded by one recursive mutex. Setters fix a tag's type on its first write and
 * mark it modified, and getters refuse a tag that holds another type. Tag lists are taken as
 * ascending snapshots and handed out through a separate enumerator object. Lock and Unlock let a
 * caller hold the mutex across several calls, and because the mutex is recursive, that caller's
 * own calls still pass.
 */
#include "sysapihost/HostBag.h"

#include <ctime>
#include <mutex>
#include <new>
#include <set>
#include <vector>

#include "sysapihost/HostObject.h"
#include "sysapihost/ServiceString.h"
#include "sysapihost/TagEnumerator.h"
#include "sysapix/InterfaceIds.h"

namespace sysapihost {

namespace {

// Seconds from 1904-01-01 to 1970-01-01.
constexpr int64_t kSecondsBefore1970 = 2082844800;
// Half of a 64-bit fraction of a second: 2^63 / 2^64 = 0.5.
constexpr uint64_t kHalfSecond = uint64_t{1} << 63;

class HostBag final : public HostObject<IpqSysPropertyBag4> {
public:
    explicit HostBag(std::optional<_GUID> only) : only_(only) {}

    HRESULT QueryInterface(const _GUID& iid, void** out) override {
        if (only_) {
            return answer(iid, out, {&*only_});
        }
        return answer(iid, out,
                      {&sysapix::kIID_IpqSysPropertyBag4, &sysapix::kIID_IpqSysPropertyBag3,
                       &sysapix::kIID_IpqSysPropertyBag2, &sysapix::kIID_IpqSysPropertyBag});
    }

    HRESULT EnumTags(IpqSysEnumPropertyTag** tags) override {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        std::vector<uint32_t> present;
        // values_ is an ordered map, so the snapshot is in ascending order.
        for (const auto& entry : values_) {
            present.push_back(entry.first);
        }
        return enumerate(std::move(present), tags);
    }
    HRESULT HasTag(uint32_t tag) override {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        // A missing tag is answered with S_FALSE rather than an error.
        return values_.count(tag) != 0 ? kzcom::kS_OK : kzcom::kS_FALSE;
    }
    HRESULT GetType(uint32_t tag, int32_t* type) override {
        if (type == nullptr) {
            return kzcom::kE_POINTER;
        }
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        const auto found = values_.find(tag);
        if (found == values_.end()) {
            return kTagAbsent;
        }
        *type = typeCode(found->second);
        return kzcom::kS_OK;
    }
    HRESULT Remove(uint32_t tag) override {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        // Dropping the mark along with the value keeps the modified set limited to tags that are
        // present.
        modified_.erase(tag);
        return values_.erase(tag) != 0 ? kzcom::kS_OK : kTagAbsent;
    }
    HRESULT Clear() override {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        values_.clear();
        modified_.clear();
        return kzcom::kS_OK;
    }

    // Stored as a real bool, so a later SetBool on the same tag matches the bool alternative, and
    // GetBool gives 1 for any nonzero value that was written.
    HRESULT SetBool(uint32_t tag, int32_t value) override { return set(tag, value != 0); }
    HRESULT SetInt32(uint32_t tag, int32_t value) override { return set(tag, value); }
    HRESULT SetUInt32(uint32_t tag, uint32_t value) override { return set(tag, value); }
    HRESULT SetDouble(uint32_t tag, double value) override { return set(tag, value); }
    HRESULT SetGUID(uint32_t tag, _GUID value) override { return set(tag, value); }
    HRESULT SetString(uint32_t tag, const wchar_t* text) override {
        // A null pointer stores an empty optional, which GetString hands back as S_OK with a null
        // pointer.
        return set(tag, text != nullptr ? std::optional<std::wstring>(text) : std::nullopt);
    }
    HRESULT Reserved() override { return kzcom::kE_NOTIMPL; }

    HRESULT GetBool(uint32_t tag, int32_t* value) override {
        if (value == nullptr) {
            return kzcom::kE_POINTER;
        }
        bool stored = false;
        const HRESULT result = get(tag, &stored);
        *value = stored ? 1 : 0;
        return result;
    }
    HRESULT GetInt32(uint32_t tag, int32_t* value) override { return get(tag, value); }
    HRESULT GetUInt32(uint32_t tag, uint32_t* value) override { return get(tag, value); }
    HRESULT GetDouble(uint32_t tag, double* value) override { return get(tag, value); }
    HRESULT GetGUID(uint32_t tag, _GUID* value) override { return get(tag, value); }
    HRESULT GetString(uint32_t tag, wchar_t** text) override {
        if (text == nullptr) {
            return kzcom::kE_POINTER;
        }
        *text = nullptr;
        std::optional<std::wstring> stored;
        const HRESULT result = get(tag, &stored);
        if (result != kzcom::kS_OK || !stored) {
            return result;
        }
        *text = makeServiceString(*stored);
        // The block comes from makeServiceString and is to be freed with freeServiceString.
        return *text != nullptr ? kzcom::kS_OK : kzcom::kE_OUTOFMEMORY;
    }
    HRESULT GetTimestampFields(uint32_t tag, int32_t* year, int32_t* month, int32_t* day,
                               int32_t* hour, int32_t* minute, int32_t* second) override {
        // Each field is checked and set to -1 in turn. A null in the list returns E_POINTER after
        // the earlier fields were already set to -1.
        int32_t* const fields[] = {year, month, day, hour, minute, second};
        for (int32_t* field : fields) {
            if (field == nullptr) {
                return kzcom::kE_POINTER;
            }
            *field = -1;
        }
        pqSysAttrTimestampUTC stamp{};
        const HRESULT result = GetTimestamp(tag, &stamp);
        // A failed read, or an all-zero stamp, returns with every field left at -1; for a zero
        // stamp the result is S_OK.
        if (result != kzcom::kS_OK || stamp == pqSysAttrTimestampUTC{}) {
            return result;
        }
        // Nearest whole second; an exact half goes to the even one.
        int64_t seconds = stamp.seconds;
        // For example, seconds 11 with a fraction of exactly 2^63 becomes 12, while seconds 10
        // with the same fraction stays 10. Any larger fraction rounds up.
        if (stamp.fraction > kHalfSecond || (stamp.fraction == kHalfSecond && seconds % 2 != 0)) {
            ++seconds;
        }
        // Shifts the bag's count of seconds to the Unix epoch before the calendar conversion.
        const std::time_t unixTime = static_cast<std::time_t>(seconds - kSecondsBefore1970);
        std::tm local{};
        // Converts in the process's local time zone. If conversion fails, the fields stay -1 and
        // the getter's result is still returned.
        if (localtime_r(&unixTime, &local) == nullptr) {
            return result;
        }
        *year = local.tm_year + 1900;
        *month = local.tm_mon + 1;
        *day = local.tm_mday;
        *hour = local.tm_hour;
        *minute = local.tm_min;
        *second = local.tm_sec;
        return result;
    }

    HRESULT Clone(IpqSysPropertyBag4** copy) override {
        if (copy == nullptr) {
            return kzcom::kE_POINTER;
        }
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        // The clone keeps the same interface restriction and copies the values. It starts with no
        // modified tags and no holds, and its initial count of 1 goes to the caller.
        auto* clone = new (std::nothrow) HostBag(only_);
        if (clone != nullptr) {
            clone->values_ = values_;
        }
        *copy = clone;
        return clone != nullptr ? kzcom::kS_OK : kzcom::kE_OUTOFMEMORY;
    }
    HRESULT ClearModified() override {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        const bool any = !modified_.empty();
        modified_.clear();
        // S_FALSE tells the caller that no tag was marked.
        return any ? kzcom::kS_OK : kzcom::kS_FALSE;
    }
    HRESULT EnumModifiedTags(IpqSysEnumPropertyTag** tags) override {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        return enumerate(std::vector<uint32_t>(modified_.begin(), modified_.end()), tags);
    }
    HRESULT GetTimestamp(uint32_t tag, pqSysAttrTimestampUTC* value) override {
        return get(tag, value);
    }
    HRESULT SetTimestamp(uint32_t tag, const pqSysAttrTimestampUTC* value) override {
        return value != nullptr ? set(tag, *value) : kzcom::kE_POINTER;
    }

    // Leaves the mutex held after returning, so other threads' calls block until Unlock.
    HRESULT Lock() override {
        mutex_.lock();  // kept until the matching Unlock
        ++holds_;
        return kzcom::kS_OK;
    }
    HRESULT Unlock() override {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        // The guard takes a level of its own, so the unlock below releases only the level that
        // Lock took. With no hold outstanding, the call fails instead.
        if (holds_ <= 0) {
            return kzcom::kE_FAIL;
        }
        --holds_;
        mutex_.unlock();
        return kzcom::kS_OK;
    }
    HRESULT ClearModifiedTag(uint32_t tag, int32_t* anyLeft) override {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        // An absent tag gives kTagAbsent, and a present but unmarked tag gives S_FALSE.
        HRESULT result = kTagAbsent;
        if (values_.count(tag) != 0) {
            result = modified_.erase(tag) != 0 ? kzcom::kS_OK : kzcom::kS_FALSE;
        }
        // anyLeft may be null; when given, it reports whether any tag stays marked.
        if (anyLeft != nullptr) {
            *anyLeft = modified_.empty() ? 0 : 1;
        }
        return result;
    }
    HRESULT SetModifiedTag(uint32_t tag) override {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        if (values_.count(tag) == 0) {
            return kTagAbsent;
        }
        modified_.insert(tag);
        return kzcom::kS_OK;
    }

private:
    template <class T>
    HRESULT set(uint32_t tag, T value) {
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        const auto found = values_.find(tag);
        // A new tag takes whatever type is written first. An existing tag accepts only that type:
        // SetInt32 on a tag holding a uint32 fails with kOtherType and leaves both the value and
        // its mark unchanged.
        if (found == values_.end()) {
            values_.emplace(tag, std::move(value));
        } else if (std::holds_alternative<T>(found->second)) {
            found->second = std::move(value);
        } else {
            return kOtherType;
        }
        // Every successful write marks the tag, even when it stores an equal value.
        modified_.insert(tag);
        return kzcom::kS_OK;
    }

    template <class T>
    HRESULT get(uint32_t tag, T* value) {
        if (value == nullptr) {
            return kzcom::kE_POINTER;
        }
        std::lock_guard<std::recursive_mutex> lock(mutex_);
        const auto found = values_.find(tag);
        if (found == values_.end()) {
            return kTagAbsent;
        }
        // The type must match exactly: GetUInt32 on an int32 tag fails with kOtherType instead of
        // converting.
        const T* stored = std::get_if<T>(&found->second);
        if (stored == nullptr) {
            return kOtherType;
        }
        *value = *stored;
        return kzcom::kS_OK;
    }

    static HRESULT enumerate(std::vector<uint32_t> tags, IpqSysEnumPropertyTag** out) {
        if (out == nullptr) {
            return kzcom::kE_POINTER;
        }
        *out = nullptr;
        // An empty list answers S_FALSE with a null enumerator, which BagReader reads as no tags.
        if (tags.empty()) {
            return kzcom::kS_FALSE;
        }
        *out = createTagEnumerator(std::move(tags)).detach();
        return kzcom::kS_OK;
    }

    const std::optional<_GUID> only_;
    std::recursive_mutex mutex_;
    BagValues values_;
    std::set<uint32_t> modified_;
    // Counts the Lock calls not yet matched by an Unlock.
    int32_t holds_ = 0;
};

}  // namespace

ComRef<IpqSysPropertyBag4> createHostBag(std::optional<_GUID> only) {
    // adopt takes the count of 1 the object starts with.
    return ComRef<IpqSysPropertyBag4>::adopt(new HostBag(only));
}

}  // namespace sysapihost
