#pragma once

#include <cstdint>

#include "sysapix/SysApiInterfaces.h"

// The interfaces between the system-configuration service and a configuration expert: the ones
// the expert implements and the service's collector it calls. Positions count from
// QueryInterface (0). Names in are null-terminated wide strings the caller keeps; texts out are
// new CkzBStr blocks the caller frees. A message out-parameter may be null.

// The service's object that receives every item's bag of one enumeration.
struct IpqSysItemPropertiesCollector : IUnknown {
    virtual HRESULT Slot3() = 0;  // the service's own; experts never call it
    virtual HRESULT Slot4() = 0;  // likewise
    virtual HRESULT AddItemProperties(IpqSysPropertyBag4* bag) = 0;  // 5: its result is ignored

protected:
    ~IpqSysItemPropertiesCollector() = default;
};

struct IpqSysExpertInfo : IUnknown {
    virtual HRESULT GetGUID(_GUID* guid) = 0;                 // 3
    virtual HRESULT GetProductName(wchar_t** name) = 0;       // 4
    virtual HRESULT GetVersion(wchar_t** version) = 0;        // 5
    virtual HRESULT GetName(wchar_t** name) = 0;              // 6

protected:
    ~IpqSysExpertInfo() = default;
};

struct IpqSysExpert : IpqSysExpertInfo {
    virtual HRESULT Initialize() = 0;  // 7
    virtual HRESULT Shutdown() = 0;    // 8
    // 9: S_FALSE when there is no item.
    virtual HRESULT EnumerateItemProperties(IpqSysItemPropertiesCollector* collector) = 0;
    // 10: S_FALSE and `names` untouched when there is no item.
    virtual HRESULT EnumerateItemNames(IpqSysEnumStringList** names) = 0;
    virtual HRESULT GetItemProperties(const wchar_t* name, IpqSysPropertyBag4** bag) = 0;  // 11
    // 12: S_FALSE when some tags are in the bag, 0x80040371 when none is.
    virtual HRESULT GetItemPropertiesByTags(const wchar_t* name, uint32_t count,
                                            const uint32_t* tags, int32_t asynchronous,
                                            IpqSysPropertyBag4** bag) = 0;
    virtual HRESULT SetLocale(uint32_t lcid) = 0;  // 13
    // 14: `otherName` is the item that had to give way, empty when none.
    virtual HRESULT RenameItem(const wchar_t* name, const wchar_t* newName, int32_t flag,
                               int32_t* otherChanged, wchar_t** otherName) = 0;
    // 15: S_FALSE and no enumerator when no tag is accepted.
    virtual HRESULT ValidateItemProperties(const wchar_t* name, IUnknown* bag,
                                           IpqSysEnumPropertyTag** accepted,
                                           wchar_t** message) = 0;

protected:
    ~IpqSysExpert() = default;
};

struct IpqSysExpert2 : IpqSysExpert {
    // 16
    virtual HRESULT SetItemProperties(const wchar_t* name, IUnknown* bag, int32_t* changed) = 0;

protected:
    ~IpqSysExpert2() = default;
};

struct IpqSysExpertPlugPlay : IUnknown {
    // 3: null stops the notifications.
    virtual HRESULT SetNotificationHandler(IpqSysNotificationHandler* handler) = 0;

protected:
    ~IpqSysExpertPlugPlay() = default;
};

struct IpqSysExpertDiagnostic : IUnknown {
    virtual HRESULT Reset(const wchar_t* name, int32_t mode) = 0;  // 3

protected:
    ~IpqSysExpertDiagnostic() = default;
};

struct IpqSysExpertDiagnostic2 : IpqSysExpertDiagnostic {
    // 4: 0x00040370 when the mode was refused and mode 0 ran instead.
    virtual HRESULT SelfTest(const wchar_t* name, uint32_t mode, wchar_t** message) = 0;
    virtual HRESULT SelfCalibrate(const wchar_t* name, wchar_t** message) = 0;  // 5
    // 6: `done` (may be null) tells whether the item was reset.
    virtual HRESULT Reset2(const wchar_t* name, int32_t mode, int32_t* done,
                           wchar_t** message) = 0;

protected:
    ~IpqSysExpertDiagnostic2() = default;
};

struct IpqSysExpertCreateDelete : IUnknown {
    // 3: S_FALSE and no enumerator when the request uses no tag.
    virtual HRESULT ValidateNewItem(IUnknown* request, IpqSysEnumPropertyTag** used,
                                    wchar_t** message) = 0;
    virtual HRESULT CreateItem(IUnknown* request, wchar_t** message,
                               IpqSysPropertyBag4** bag) = 0;  // 4
    // 5: `done` (may be null) tells whether the item was deleted.
    virtual HRESULT DeleteItem(const wchar_t* name, uint32_t mode, int32_t* done,
                               wchar_t** message) = 0;

protected:
    ~IpqSysExpertCreateDelete() = default;
};

struct IpqSysExpertFirmware : IUnknown {
    virtual HRESULT QueryFirmwareText(const wchar_t* name, int32_t flag, uint32_t selector,
                                      wchar_t** text) = 0;  // 3
    virtual HRESULT UpdateFirmwareFromImage(const wchar_t* name, const wchar_t* first,
                                            int32_t flag, const wchar_t* second,
                                            IUnknown* image) = 0;  // 4
    virtual HRESULT UpdateFirmwareToVersion(const wchar_t* name, const wchar_t* first,
                                            int32_t flag, const wchar_t* version) = 0;  // 5
    virtual HRESULT SubmitFirmwareText(const wchar_t* name, const wchar_t* text) = 0;  // 6
    virtual HRESULT QueryFirmwareState(const wchar_t* name, int32_t* state, int32_t* second,
                                       wchar_t** message) = 0;  // 7

protected:
    ~IpqSysExpertFirmware() = default;
};

extern "C" {
// The expert library's one export: a new expert with one reference, as its primary interface.
HRESULT createKzswitchSystemAPIExpert(void** expert);
}
