#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>

#include "kzcom/CkzCS.h"
#include "kzcom/ComObject.h"
#include "sysapix/InterfaceIds.h"
#include "sysapix/SysApiInterfaces.h"
#include "sysapix/propbag/CpqPropertyValue.h"

// The plug-in's property bag: typed values under 32-bit tags, the tags that sets marked as
// modified, and a recursive lock that a caller may keep across calls. Every operation answers
// an HRESULT; nothing is thrown out of it.
class CpqDynamicPropertyBag : public IpqSysPropertyBag4,
                              public virtual CKZComObjectRootEx<CKZComMultiThreadModelNoCS> {
public:
    // The second identifier is the richer version that a copy asks its source for.
    KZ_COM_MAP_BEGIN(CpqDynamicPropertyBag)
    KZ_COM_INTERFACE_ENTRY_IID(sysapix::kIID_IpqSysPropertyBag4, IpqSysPropertyBag4)
    KZ_COM_INTERFACE_ENTRY_IID(sysapix::kIID_IpqSysPropertyBag3, IpqSysPropertyBag4)
    KZ_COM_INTERFACE_ENTRY_IID(sysapix::kIID_IpqSysPropertyBag2, IpqSysPropertyBag4)
    KZ_COM_INTERFACE_ENTRY_IID(sysapix::kIID_IpqSysPropertyBag, IpqSysPropertyBag4)
    KZ_COM_MAP_END()

    CpqDynamicPropertyBag() = default;
    ~CpqDynamicPropertyBag();
    CpqDynamicPropertyBag(const CpqDynamicPropertyBag&) = delete;
    CpqDynamicPropertyBag& operator=(const CpqDynamicPropertyBag&) = delete;

    // A new empty bag in `out` with one reference for the caller; E_OUTOFMEMORY.
    static HRESULT create(IpqSysPropertyBag4** out);

    HRESULT EnumTags(IpqSysEnumPropertyTag** tags) override;
    HRESULT HasTag(uint32_t tag) override;
    HRESULT GetType(uint32_t tag, int32_t* type) override;
    HRESULT Remove(uint32_t tag) override;
    HRESULT Clear() override;
    HRESULT SetBool(uint32_t tag, int32_t value) override;
    HRESULT SetInt32(uint32_t tag, int32_t value) override;
    HRESULT SetUInt32(uint32_t tag, uint32_t value) override;
    HRESULT SetDouble(uint32_t tag, double value) override;
    HRESULT SetGUID(uint32_t tag, _GUID value) override;
    HRESULT SetString(uint32_t tag, const wchar_t* text) override;
    HRESULT Reserved() override;
    HRESULT GetBool(uint32_t tag, int32_t* value) override;
    HRESULT GetInt32(uint32_t tag, int32_t* value) override;
    HRESULT GetUInt32(uint32_t tag, uint32_t* value) override;
    HRESULT GetDouble(uint32_t tag, double* value) override;
    HRESULT GetGUID(uint32_t tag, _GUID* value) override;
    HRESULT GetString(uint32_t tag, wchar_t** text) override;
    HRESULT GetTimestampFields(uint32_t tag, int32_t* year, int32_t* month, int32_t* day,
                               int32_t* hour, int32_t* minute, int32_t* second) override;
    HRESULT Clone(IpqSysPropertyBag4** copy) override;
    HRESULT ClearModified() override;
    HRESULT EnumModifiedTags(IpqSysEnumPropertyTag** tags) override;
    HRESULT GetTimestamp(uint32_t tag, pqSysAttrTimestampUTC* value) override;
    HRESULT SetTimestamp(uint32_t tag, const pqSysAttrTimestampUTC* value) override;
    HRESULT Lock() override;
    HRESULT Unlock() override;
    HRESULT ClearModifiedTag(uint32_t tag, int32_t* anyLeft) override;
    HRESULT SetModifiedTag(uint32_t tag) override;

    // Replaces this bag's values with the source's, through the source's interface only. The
    // modified tags become the source's when it has the richer interface, else none. A failing
    // call of either bag ends the copy with its answer, the values copied so far kept.
    HRESULT CopyFrom(IpqSysPropertyBag4* source);

private:
    // Stores through `assign(T&)`, which answers S_OK or E_OUTOFMEMORY.
    template <class T, class Assign>
    HRESULT setValue(uint32_t tag, Assign assign);
    template <class T>
    HRESULT getValue(uint32_t tag, T* value);
    // The value under `tag` as a T: S_OK, absent, or of another type.
    template <class T>
    HRESULT find(uint32_t tag, CpqTemplatePropertyValue<T>** value);
    HRESULT copyValues(IpqSysPropertyBag4* source, bool richer);
    HRESULT copyValue(IpqSysPropertyBag4* source, uint32_t tag, bool richer);

    Murvel::CkzCS m_lock;
    std::map<uint32_t, std::unique_ptr<CpqPropertyValue>> m_values;
    std::set<uint32_t> m_modified;
    int32_t m_holds = 0;
};
