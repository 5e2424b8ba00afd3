// Property bags of the stand-in: typed values by tag, readable from any thread.
#include <cstring>
#include <mutex>

#include "kzcom/CkzBStr.h"
#include "kzsysapi/Standin.h"
#include "sysapix/InterfaceIds.h"

namespace kzsysapistandin {

namespace {

// Holds a Properties map behind the bag interface; its own mutex_ guards properties_ against calls
// from several threads at once.
class Bag : public IpqSysPropertyBag4,
            public virtual CKZComObjectRootEx<CKZComMultiThreadModelNoCS> {
public:
    explicit Bag(Properties properties) : properties_(std::move(properties)) {}

    // Each of the four bag interface IDs resolves to the same IpqSysPropertyBag4 base, so a client
    // asking for an older bag interface gets this object's full vtable.
    KZ_COM_MAP_BEGIN(Bag)
    KZ_COM_INTERFACE_ENTRY_IID(sysapix::kIID_IpqSysPropertyBag4, IpqSysPropertyBag4)
    KZ_COM_INTERFACE_ENTRY_IID(sysapix::kIID_IpqSysPropertyBag3, IpqSysPropertyBag4)
    KZ_COM_INTERFACE_ENTRY_IID(sysapix::kIID_IpqSysPropertyBag2, IpqSysPropertyBag4)
    KZ_COM_INTERFACE_ENTRY_IID(sysapix::kIID_IpqSysPropertyBag, IpqSysPropertyBag4)
    KZ_COM_MAP_END()

    // The driver's client only reads bags and writes the search filter's text.
    HRESULT EnumTags(IpqSysEnumPropertyTag**) override { return kzcom::kE_NOTIMPL; }
    HRESULT HasTag(uint32_t) override { return kzcom::kE_NOTIMPL; }
    HRESULT GetType(uint32_t, int32_t*) override { return kzcom::kE_NOTIMPL; }
    HRESULT Remove(uint32_t) override { return kzcom::kE_NOTIMPL; }
    HRESULT Clear() override { return kzcom::kE_NOTIMPL; }
    HRESULT SetBool(uint32_t, int32_t) override { return kzcom::kE_NOTIMPL; }
    HRESULT SetInt32(uint32_t, int32_t) override { return kzcom::kE_NOTIMPL; }
    HRESULT SetUInt32(uint32_t, uint32_t) override { return kzcom::kE_NOTIMPL; }
    HRESULT SetDouble(uint32_t, double) override { return kzcom::kE_NOTIMPL; }
    HRESULT SetGUID(uint32_t, _GUID) override { return kzcom::kE_NOTIMPL; }
    HRESULT Reserved() override { return kzcom::kE_NOTIMPL; }
    HRESULT GetDouble(uint32_t, double*) override { return kzcom::kE_NOTIMPL; }
    HRESULT GetTimestampFields(uint32_t, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*,
                               int32_t*) override {
        return kzcom::kE_NOTIMPL;
    }
    HRESULT Clone(IpqSysPropertyBag4**) override { return kzcom::kE_NOTIMPL; }
    HRESULT ClearModified() override { return kzcom::kE_NOTIMPL; }
    HRESULT EnumModifiedTags(IpqSysEnumPropertyTag**) override { return kzcom::kE_NOTIMPL; }
    HRESULT GetTimestamp(uint32_t, pqSysAttrTimestampUTC*) override { return kzcom::kE_NOTIMPL; }
    HRESULT SetTimestamp(uint32_t, const pqSysAttrTimestampUTC*) override {
        return kzcom::kE_NOTIMPL;
    }
    HRESULT Lock() override { return kzcom::kE_NOTIMPL; }
    HRESULT Unlock() override { return kzcom::kE_NOTIMPL; }
    HRESULT ClearModifiedTag(uint32_t, int32_t*) override { return kzcom::kE_NOTIMPL; }
    HRESULT SetModifiedTag(uint32_t) override { return kzcom::kE_NOTIMPL; }

    // The injected failure is checked first, so a failed call stores nothing. A null text stores
    // an empty string, and the whole Value is replaced, so the stored kind becomes kText and any
    // earlier number or GUID under the tag is dropped.
    HRESULT SetString(uint32_t tag, const wchar_t* text) override {
        if (faults().failedSetTag == tag && faults().setResult != 0) {
            return faults().setResult;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        Value value;
        value.text = text != nullptr ? text : L"";
        properties_[tag] = value;
        return kzcom::kS_OK;
    }
    // Reads the number field whatever the stored kind is, so a text or GUID value reads as 0;
    // GetInt32 shares this path.
    HRESULT GetBool(uint32_t tag, int32_t* value) override {
        return read(tag, value, [](const Value& stored, int32_t* out) {
            *out = static_cast<int32_t>(stored.number);
        });
    }
    HRESULT GetInt32(uint32_t tag, int32_t* value) override { return GetBool(tag, value); }
    // The int64 number is narrowed, so a stored -1 reads as 0xFFFFFFFF.
    HRESULT GetUInt32(uint32_t tag, uint32_t* value) override {
        return read(tag, value, [](const Value& stored, uint32_t* out) {
            *out = static_cast<uint32_t>(stored.number);
        });
    }
    HRESULT GetGUID(uint32_t tag, _GUID* value) override {
        return read(tag, value, [](const Value& stored, _GUID* out) { *out = stored.guid; });
    }
    // Passes the stored length explicitly, so the new string keeps the full text, embedded NULs
    // included; a missing tag allocates nothing.
    HRESULT GetString(uint32_t tag, wchar_t** text) override {
        return read(tag, text, [](const Value& stored, wchar_t** out) {
            *out = kzBStrAllocLength(stored.text.data(), static_cast<uint32_t>(stored.text.size()));
        });
    }

    // Returns the map without taking mutex_; propertiesOf exposes it so SearchItems can read a
    // filter bag.
    const Properties& properties() const { return properties_; }

private:
    // Shared by every getter: a null out pointer, then an injected failure for the tag, then a
    // missing tag are reported in that order. Only a found value reaches copy, which runs with
    // mutex_ held so SetString cannot change the value mid-copy.
    template <class Out, class Copy>
    HRESULT read(uint32_t tag, Out* out, Copy copy) {
        if (out == nullptr) {
            return kzcom::kE_POINTER;
        }
        if (faults().failedTag == tag && faults().tagResult != 0) {
            return faults().tagResult;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        const auto found = properties_.find(tag);
        if (found == properties_.end()) {
            // An unset tag answers kTagAbsent and leaves *out untouched.
            return kTagAbsent;
        }
        copy(found->second, out);
        return kzcom::kS_OK;
    }

    // Counts this bag in faults().liveObjects from construction to destruction, which
    // kzsysapistandin_liveObjects reports.
    LiveObject live_;
    std::mutex mutex_;
    Properties properties_;
};

}  // namespace

// The properties are moved into the new bag, so the caller's map is not shared with it.
IpqSysPropertyBag4* createBag(Properties properties) {
    return CKZComObject<Bag>::create(std::move(properties));
}

const Properties* propertiesOf(IUnknown* object) {
    // Only a Bag made here survives the cast; a plain object, a framework or a foreign object
    // yields null, which SearchItems rejects as an invalid argument.
    auto* bag = object != nullptr ? dynamic_cast<Bag*>(object) : nullptr;
    return bag != nullptr ? &bag->properties() : nullptr;
}

}  // namespace kzsysapistandin
