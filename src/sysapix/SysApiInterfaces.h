#pragma once

#include <cstdint>

#include "kzcom/Unknown.h"

// The system-configuration service's interfaces as far as this system calls them. Positions
// count from QueryInterface (0); slots whose meaning this system does not use are kept so that
// the positions after them stay right.

struct IpqSysEnumUnknown : IUnknown {
    // 3: count 1, the element with one reference, the number fetched; non-zero ends the walk.
    virtual HRESULT Next(uint32_t count, IUnknown** element, uint32_t* fetched) = 0;

protected:
    ~IpqSysEnumUnknown() = default;
};

struct IpqSysEnumStringList : IUnknown {
    // 3: each element is a new CkzBStr block owned by the caller; `fetched` may be null only
    // when `count` is 1. S_FALSE when the end came before `count` elements.
    virtual HRESULT Next(uint32_t count, wchar_t** elements, uint32_t* fetched) = 0;
    virtual HRESULT Skip(uint32_t count) = 0;                      // 4
    virtual HRESULT Reset() = 0;                                   // 5
    virtual HRESULT Clone(IpqSysEnumStringList** copy) = 0;        // 6

protected:
    ~IpqSysEnumStringList() = default;
};

struct IpqSysEnumPropertyTag : IUnknown {
    virtual HRESULT Next(uint32_t count, uint32_t* tags, uint32_t* fetched) = 0;  // 3
    virtual HRESULT Skip(uint32_t count) = 0;                                      // 4
    virtual HRESULT Reset() = 0;                                                   // 5
    virtual HRESULT Clone(IpqSysEnumPropertyTag** copy) = 0;                       // 6

protected:
    ~IpqSysEnumPropertyTag() = default;
};

struct IpqSysNotificationHandler : IUnknown {
    // 3: `context` is what the client registered with the handler; an expert's sink is given
    // the expert's primary interface pointer instead. Kinds: 1 added, 2 removed, 3 changed.
    virtual HRESULT Notify(void* context, int32_t kind, IpqSysEnumStringList* names) = 0;

protected:
    ~IpqSysNotificationHandler() = default;
};

// Time stamp: a fraction of a second in units of 2^-64 s, then whole seconds since
// 1904-01-01 00:00:00 UTC.
struct pqSysAttrTimestampUTC {
    uint64_t fraction;
    int64_t seconds;
};
inline bool operator==(const pqSysAttrTimestampUTC& left, const pqSysAttrTimestampUTC& right) {
    return left.fraction == right.fraction && left.seconds == right.seconds;
}
inline bool operator!=(const pqSysAttrTimestampUTC& left, const pqSysAttrTimestampUTC& right) {
    return !(left == right);
}

struct IpqSysPropertyBag4;

// Typed values keyed by 32-bit tags. Value-type codes: 1 bool, 2 int32, 3 uint32, 4 double,
// 5 GUID, 6 wide string, 7 time stamp. A tag that holds no value answers 0x80040371, one that
// holds another type 0x80040370. Each version's table is a prefix of the next one's, so one
// table serves all four identifiers.
struct IpqSysPropertyBag : IUnknown {
    virtual HRESULT EnumTags(IpqSysEnumPropertyTag** tags) = 0;                // 3
    virtual HRESULT HasTag(uint32_t tag) = 0;                                  // 4
    virtual HRESULT GetType(uint32_t tag, int32_t* type) = 0;                  // 5
    virtual HRESULT Remove(uint32_t tag) = 0;                                  // 6
    virtual HRESULT Clear() = 0;                                               // 7
    virtual HRESULT SetBool(uint32_t tag, int32_t value) = 0;                  // 8
    virtual HRESULT SetInt32(uint32_t tag, int32_t value) = 0;                 // 9
    virtual HRESULT SetUInt32(uint32_t tag, uint32_t value) = 0;               // 10
    virtual HRESULT SetDouble(uint32_t tag, double value) = 0;                 // 11
    virtual HRESULT SetGUID(uint32_t tag, _GUID value) = 0;                    // 12
    virtual HRESULT SetString(uint32_t tag, const wchar_t* text) = 0;          // 13
    virtual HRESULT Reserved() = 0;                                            // 14
    virtual HRESULT GetBool(uint32_t tag, int32_t* value) = 0;                 // 15
    virtual HRESULT GetInt32(uint32_t tag, int32_t* value) = 0;                // 16
    virtual HRESULT GetUInt32(uint32_t tag, uint32_t* value) = 0;              // 17
    virtual HRESULT GetDouble(uint32_t tag, double* value) = 0;                // 18
    virtual HRESULT GetGUID(uint32_t tag, _GUID* value) = 0;                   // 19
    virtual HRESULT GetString(uint32_t tag, wchar_t** text) = 0;               // 20
    // 21: year, month 1-12, day, hour, minute, second in local time; all -1 when not known.
    virtual HRESULT GetTimestampFields(uint32_t tag, int32_t* year, int32_t* month, int32_t* day,
                                       int32_t* hour, int32_t* minute, int32_t* second) = 0;

protected:
    ~IpqSysPropertyBag() = default;
};

struct IpqSysPropertyBag2 : IpqSysPropertyBag {
    virtual HRESULT Clone(IpqSysPropertyBag4** copy) = 0;  // 22
    virtual HRESULT ClearModified() = 0;                  // 23

protected:
    ~IpqSysPropertyBag2() = default;
};

// The version that brings the modified tags' enumeration and whole time stamps: a copy asks a
// source for it to keep both exact.
struct IpqSysPropertyBag3 : IpqSysPropertyBag2 {
    virtual HRESULT EnumModifiedTags(IpqSysEnumPropertyTag** tags) = 0;                  // 24
    virtual HRESULT GetTimestamp(uint32_t tag, pqSysAttrTimestampUTC* value) = 0;        // 25
    virtual HRESULT SetTimestamp(uint32_t tag, const pqSysAttrTimestampUTC* value) = 0;  // 26

protected:
    ~IpqSysPropertyBag3() = default;
};

struct IpqSysPropertyBag4 : IpqSysPropertyBag3 {
    virtual HRESULT Lock() = 0;                                            // 27
    virtual HRESULT Unlock() = 0;                                          // 28
    virtual HRESULT ClearModifiedTag(uint32_t tag, int32_t* anyLeft) = 0;  // 29
    virtual HRESULT SetModifiedTag(uint32_t tag) = 0;                      // 30

protected:
    ~IpqSysPropertyBag4() = default;
};

struct IpqSysPropertyBagCollection : IUnknown {
    virtual HRESULT Slot3() = 0;
    virtual HRESULT Slot4() = 0;
    virtual HRESULT Add(IUnknown* bag) = 0;  // 5

protected:
    ~IpqSysPropertyBagCollection() = default;
};

// The framework's main interface. Flags are passed as one byte.
struct IpqSysFramework : IUnknown {
    virtual HRESULT FindItems(const wchar_t* scope, IpqSysEnumUnknown** items) = 0;  // 3
    virtual HRESULT SearchItems(const wchar_t* scope, int32_t mode, IUnknown* filter,
                                IpqSysEnumUnknown** items) = 0;  // 4
    virtual HRESULT FindItemNames(const wchar_t* scope, IpqSysEnumStringList** names) = 0;  // 5
    virtual HRESULT GetItem(const wchar_t* name, IUnknown** item) = 0;                      // 6
    virtual HRESULT GetItemObjects(const wchar_t* name, IpqSysEnumUnknown** objects) = 0;   // 7
    virtual HRESULT RegisterNotification(const wchar_t* name, IpqSysNotificationHandler* handler,
                                         void* context) = 0;  // 8
    virtual HRESULT RequestTags(IUnknown* object, uint32_t count, const uint32_t* tags,
                                uint8_t flag) = 0;       // 9
    virtual HRESULT CreatePropertyBag(IUnknown** bag) = 0;  // 10
    virtual HRESULT Call11(const wchar_t* name, uint32_t value) = 0;
    virtual HRESULT Call12() = 0;
    virtual HRESULT Call13(const wchar_t* name, const wchar_t* second, int32_t value,
                           int32_t* flag, wchar_t** first, wchar_t** secondText) = 0;
    virtual HRESULT Call14(IUnknown* object, uint8_t flag, int32_t* result,
                           wchar_t** message) = 0;
    virtual HRESULT Call15(const wchar_t* first, const wchar_t* second, const wchar_t* third) = 0;
    virtual HRESULT Call16(IUnknown* object, uint32_t value, wchar_t** text) = 0;
    virtual HRESULT Call17(const wchar_t* name, uint8_t flag) = 0;
    virtual HRESULT Slot18() = 0;
    virtual HRESULT Slot19() = 0;
    virtual HRESULT Slot20() = 0;
    virtual HRESULT Slot21() = 0;
    virtual HRESULT Call22(const wchar_t* name, uint8_t flag, uint32_t value, wchar_t** text) = 0;
    virtual HRESULT Call23(const wchar_t* first, const wchar_t* second, uint8_t flag,
                           const wchar_t* third, IUnknown* object) = 0;
    virtual HRESULT Call24(const wchar_t* first, const wchar_t* second, uint8_t flag,
                           const wchar_t* third) = 0;
    virtual HRESULT Call25(const wchar_t* first, const wchar_t* second) = 0;
    virtual HRESULT Call26(const wchar_t* name, int64_t number, int32_t* result,
                           wchar_t** message) = 0;
    virtual HRESULT Call27(uint8_t flag) = 0;

protected:
    ~IpqSysFramework() = default;
};

extern "C" {
HRESULT kzsysInstantiateFramework2(int32_t first, int32_t second, IpqSysFramework** framework);
HRESULT kzsysInstantiateFramework3(int32_t first, int32_t second, int32_t third,
                                   const wchar_t* expertName, IpqSysFramework** framework);
HRESULT kzsysCreatePropertyBagCollection(IpqSysPropertyBagCollection** collection);
}
