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
    // 3: the element is a new CkzBStr block owned by the caller.
    virtual HRESULT Next(uint32_t count, wchar_t** element, uint32_t* fetched) = 0;

protected:
    ~IpqSysEnumStringList() = default;
};

struct IpqSysNotificationHandler : IUnknown {
    // 3: `context` is what the client registered with the handler.
    virtual HRESULT Notify(void* context, int32_t kind, IpqSysEnumStringList* names) = 0;

protected:
    ~IpqSysNotificationHandler() = default;
};

// Typed values keyed by 32-bit tags; an absent tag answers 0x80040371.
struct IpqSysPropertyBag4 : IUnknown {
    virtual HRESULT Slot3() = 0;
    virtual HRESULT Slot4() = 0;
    virtual HRESULT Slot5() = 0;
    virtual HRESULT Slot6() = 0;
    virtual HRESULT Slot7() = 0;
    virtual HRESULT Slot8() = 0;
    virtual HRESULT Slot9() = 0;
    virtual HRESULT Slot10() = 0;
    virtual HRESULT Slot11() = 0;
    virtual HRESULT Slot12() = 0;
    virtual HRESULT SetString(uint32_t tag, const wchar_t* text) = 0;  // 13
    virtual HRESULT Slot14() = 0;
    virtual HRESULT GetBool(uint32_t tag, int32_t* value) = 0;    // 15
    virtual HRESULT GetInt32(uint32_t tag, int32_t* value) = 0;   // 16
    virtual HRESULT GetUInt32(uint32_t tag, uint32_t* value) = 0; // 17
    virtual HRESULT Slot18() = 0;
    virtual HRESULT GetGUID(uint32_t tag, _GUID* value) = 0;      // 19
    virtual HRESULT GetString(uint32_t tag, wchar_t** text) = 0;  // 20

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
