// Pins the position of every operation of the service's interfaces: a recording object is
// called through the raw table of each interface pointer, as the other side of the binary
// boundary calls it.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "sysapix/ExpertInterfaces.h"
#include "sysapix/InterfaceIds.h"

namespace {

// Calls the entry at `slot` of the object's table with the argument types of `method`.
template <class Interface, class Class, class Result, class... Args>
void callSlot(Interface* object, size_t slot, Result (Class::*)(Args...)) {
    using Raw = Result (*)(Interface*, Args...);
    // Reading the table through memcpy copies the object's first word as it is, the way the other
    // side of the boundary sees it.
    void** table = nullptr;
    // The object's first word is its table's address.
    std::memcpy(&table, static_cast<const void*>(object), sizeof(table));
    Raw raw = nullptr;
    // The entry becomes a plain function pointer whose first parameter is the interface pointer.
    // The object is therefore passed explicitly, not through a member call, and the compiler's own
    // view of the method's position is never used.
    std::memcpy(&raw, &table[slot], sizeof(raw));
    // Every argument is value-initialized: pointers are null, numbers are zero and a _GUID is
    // zeroed. References are stripped first, so a const _GUID& parameter gets a temporary. The
    // recording methods ignore their arguments, so these values are never read.
    raw(object, std::remove_cv_t<std::remove_reference_t<Args>>{}...);
}

// Base of every recorder. One object has one `last`, so whichever of its interfaces is called, the
// name lands in the same place.
class Recorder {
public:
    std::string last;

protected:
    // Returns 0, so the HRESULT operations report success and AddRef and Release built on it
    // return 1.
    HRESULT record(const char* name) {
        last = name;
        return 0;
    }
};

// Stringizes the method's name into `last`. `override` makes the build fail when no interface
// declares that method with these parameters, so the parameter lists here must follow the headers
// exactly.
#define KZ_RECORD(Method, Params) \
    HRESULT Method Params override { return record(#Method); }
// The three operations at the start of every table. AddRef and Release keep no count because the
// recorders live on the test's stack.
#define KZ_RECORD_UNKNOWN                                          \
    KZ_RECORD(QueryInterface, (const _GUID&, void**))              \
    uint32_t AddRef() override { return record("AddRef") + 1; }   \
    uint32_t Release() override { return record("Release") + 1; }

// One object implements all five expert interfaces. Each base has its own table, and converting
// &expert to the row's interface type picks that base's table pointer. An operation such as
// QueryInterface, declared in several bases, is served by the one override here.
class ExpertRecorder final : public Recorder,
                             public IpqSysExpert2,
                             public IpqSysExpertPlugPlay,
                             public IpqSysExpertDiagnostic2,
                             public IpqSysExpertCreateDelete,
                             public IpqSysExpertFirmware {
public:
    // The shared operations come first, then the operations in the order the interfaces declare
    // them. That order does not matter for the test, since only the slot numbers in the rows are
    // checked.
    KZ_RECORD_UNKNOWN
    KZ_RECORD(GetGUID, (_GUID*))
    KZ_RECORD(GetProductName, (wchar_t**))
    KZ_RECORD(GetVersion, (wchar_t**))
    KZ_RECORD(GetName, (wchar_t**))
    KZ_RECORD(Initialize, ())
    KZ_RECORD(Shutdown, ())
    KZ_RECORD(EnumerateItemProperties, (IpqSysItemPropertiesCollector*))
    KZ_RECORD(EnumerateItemNames, (IpqSysEnumStringList**))
    KZ_RECORD(GetItemProperties, (const wchar_t*, IpqSysPropertyBag4**))
    KZ_RECORD(GetItemPropertiesByTags,
              (const wchar_t*, uint32_t, const uint32_t*, int32_t, IpqSysPropertyBag4**))
    KZ_RECORD(SetLocale, (uint32_t))
    KZ_RECORD(RenameItem, (const wchar_t*, const wchar_t*, int32_t, int32_t*, wchar_t**))
    KZ_RECORD(ValidateItemProperties,
              (const wchar_t*, IUnknown*, IpqSysEnumPropertyTag**, wchar_t**))
    KZ_RECORD(SetItemProperties, (const wchar_t*, IUnknown*, int32_t*))
    KZ_RECORD(SetNotificationHandler, (IpqSysNotificationHandler*))
    KZ_RECORD(Reset, (const wchar_t*, int32_t))
    KZ_RECORD(SelfTest, (const wchar_t*, uint32_t, wchar_t**))
    KZ_RECORD(SelfCalibrate, (const wchar_t*, wchar_t**))
    KZ_RECORD(Reset2, (const wchar_t*, int32_t, int32_t*, wchar_t**))
    KZ_RECORD(ValidateNewItem, (IUnknown*, IpqSysEnumPropertyTag**, wchar_t**))
    KZ_RECORD(CreateItem, (IUnknown*, wchar_t**, IpqSysPropertyBag4**))
    KZ_RECORD(DeleteItem, (const wchar_t*, uint32_t, int32_t*, wchar_t**))
    KZ_RECORD(QueryFirmwareText, (const wchar_t*, int32_t, uint32_t, wchar_t**))
    KZ_RECORD(UpdateFirmwareFromImage,
              (const wchar_t*, const wchar_t*, int32_t, const wchar_t*, IUnknown*))
    KZ_RECORD(UpdateFirmwareToVersion, (const wchar_t*, const wchar_t*, int32_t, const wchar_t*))
    KZ_RECORD(SubmitFirmwareText, (const wchar_t*, const wchar_t*))
    KZ_RECORD(QueryFirmwareState, (const wchar_t*, int32_t*, int32_t*, wchar_t**))
};

// Implements only the newest bag version. The rows for earlier versions call through this one
// table, which holds only if each version extends the previous one's table without moving
// anything.
class BagRecorder final : public Recorder, public IpqSysPropertyBag4 {
public:
    KZ_RECORD_UNKNOWN
    KZ_RECORD(EnumTags, (IpqSysEnumPropertyTag**))
    KZ_RECORD(HasTag, (uint32_t))
    KZ_RECORD(GetType, (uint32_t, int32_t*))
    KZ_RECORD(Remove, (uint32_t))
    KZ_RECORD(Clear, ())
    KZ_RECORD(SetBool, (uint32_t, int32_t))
    KZ_RECORD(SetInt32, (uint32_t, int32_t))
    KZ_RECORD(SetUInt32, (uint32_t, uint32_t))
    KZ_RECORD(SetDouble, (uint32_t, double))
    KZ_RECORD(SetGUID, (uint32_t, _GUID))
    KZ_RECORD(SetString, (uint32_t, const wchar_t*))
    KZ_RECORD(Reserved, ())
    KZ_RECORD(GetBool, (uint32_t, int32_t*))
    KZ_RECORD(GetInt32, (uint32_t, int32_t*))
    KZ_RECORD(GetUInt32, (uint32_t, uint32_t*))
    KZ_RECORD(GetDouble, (uint32_t, double*))
    KZ_RECORD(GetGUID, (uint32_t, _GUID*))
    KZ_RECORD(GetString, (uint32_t, wchar_t**))
    KZ_RECORD(GetTimestampFields,
              (uint32_t, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*))
    KZ_RECORD(Clone, (IpqSysPropertyBag4**))
    KZ_RECORD(ClearModified, ())
    KZ_RECORD(EnumModifiedTags, (IpqSysEnumPropertyTag**))
    KZ_RECORD(GetTimestamp, (uint32_t, pqSysAttrTimestampUTC*))
    KZ_RECORD(SetTimestamp, (uint32_t, const pqSysAttrTimestampUTC*))
    KZ_RECORD(Lock, ())
    KZ_RECORD(Unlock, ())
    KZ_RECORD(ClearModifiedTag, (uint32_t, int32_t*))
    KZ_RECORD(SetModifiedTag, (uint32_t))
};

// One template for both enumerators. They differ only in the element type that Next hands out and
// the interface that Clone returns.
template <class Interface, class Element>
class EnumeratorRecorder final : public Recorder, public Interface {
public:
    KZ_RECORD_UNKNOWN
    KZ_RECORD(Next, (uint32_t, Element*, uint32_t*))
    KZ_RECORD(Skip, (uint32_t))
    KZ_RECORD(Reset, ())
    KZ_RECORD(Clone, (Interface**))
};

// The handler and the collector share one recorder. Slot3 and Slot4 are the collector's operations
// at those two positions, named only by their place.
class ServiceRecorder final : public Recorder,
                              public IpqSysNotificationHandler,
                              public IpqSysItemPropertiesCollector {
public:
    KZ_RECORD_UNKNOWN
    KZ_RECORD(Notify, (void*, int32_t, IpqSysEnumStringList*))
    KZ_RECORD(Slot3, ())
    KZ_RECORD(Slot4, ())
    KZ_RECORD(AddItemProperties, (IpqSysPropertyBag4*))
};

// One expectation: the interface and operation being pinned, the slot it must occupy, a call
// through that slot, and the recorder that should note the name.
struct Row {
    const char* interface;
    const char* method;
    size_t slot;
    std::function<void()> call;
    // Kept as the base type, so checkRows can read `last` from any recorder without knowing its
    // class.
    const Recorder* recorder;
};

// Stringizes the interface and method names for the failure message. &Interface::Method supplies
// only the argument types, and the slot number alone decides which entry is called. The lambda
// captures the recorder by reference, so rows must be checked while it lives, as each test does at
// once.
#define KZ_ROW(object, Interface, Method, slot)                                           \
    Row {                                                                                 \
        #Interface, #Method, slot,                                                        \
            [&object] { callSlot<Interface>(&object, slot, &Interface::Method); }, &object \
    }

// Calls the rows in order, and each call overwrites `last`. Suppose GetVersion sat at 4: the
// GetProductName row would leave "GetVersion" in `last` and fail with
// "IpqSysExpertInfo::GetProductName is not at position 4".
void checkRows(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        row.call();
        EXPECT_EQ(row.recorder->last, row.method) << row.interface << "::" << row.method
                                                  << " is not at position " << row.slot;
    }
}

// Slots 0 to 2 are the shared operations. IpqSysExpertInfo fills 3 to 6, IpqSysExpert continues
// with 7 to 15 and IpqSysExpert2 adds 16. The other expert interfaces each start their own
// operations at 3.
TEST(InterfaceSlotTest, ExpertInterfacesHaveTheirOperationsAtTheirPositions) {
    ExpertRecorder expert;
    checkRows({
        KZ_ROW(expert, IpqSysExpert2, QueryInterface, 0),
        KZ_ROW(expert, IpqSysExpert2, AddRef, 1),
        KZ_ROW(expert, IpqSysExpert2, Release, 2),
        KZ_ROW(expert, IpqSysExpertInfo, GetGUID, 3),
        KZ_ROW(expert, IpqSysExpertInfo, GetProductName, 4),
        KZ_ROW(expert, IpqSysExpertInfo, GetVersion, 5),
        KZ_ROW(expert, IpqSysExpertInfo, GetName, 6),
        KZ_ROW(expert, IpqSysExpert, Initialize, 7),
        KZ_ROW(expert, IpqSysExpert, Shutdown, 8),
        KZ_ROW(expert, IpqSysExpert, EnumerateItemProperties, 9),
        KZ_ROW(expert, IpqSysExpert, EnumerateItemNames, 10),
        KZ_ROW(expert, IpqSysExpert, GetItemProperties, 11),
        KZ_ROW(expert, IpqSysExpert, GetItemPropertiesByTags, 12),
        KZ_ROW(expert, IpqSysExpert, SetLocale, 13),
        KZ_ROW(expert, IpqSysExpert, RenameItem, 14),
        KZ_ROW(expert, IpqSysExpert, ValidateItemProperties, 15),
        KZ_ROW(expert, IpqSysExpert2, SetItemProperties, 16),
        // The chain's earlier operations keep their places in the later interface's table.
        KZ_ROW(expert, IpqSysExpert2, GetGUID, 3),
        KZ_ROW(expert, IpqSysExpert2, ValidateItemProperties, 15),
        KZ_ROW(expert, IpqSysExpertPlugPlay, QueryInterface, 0),
        KZ_ROW(expert, IpqSysExpertPlugPlay, Release, 2),
        KZ_ROW(expert, IpqSysExpertPlugPlay, SetNotificationHandler, 3),
        KZ_ROW(expert, IpqSysExpertDiagnostic, Reset, 3),
        KZ_ROW(expert, IpqSysExpertDiagnostic2, AddRef, 1),
        KZ_ROW(expert, IpqSysExpertDiagnostic2, Reset, 3),
        KZ_ROW(expert, IpqSysExpertDiagnostic2, SelfTest, 4),
        KZ_ROW(expert, IpqSysExpertDiagnostic2, SelfCalibrate, 5),
        KZ_ROW(expert, IpqSysExpertDiagnostic2, Reset2, 6),
        KZ_ROW(expert, IpqSysExpertCreateDelete, QueryInterface, 0),
        KZ_ROW(expert, IpqSysExpertCreateDelete, ValidateNewItem, 3),
        KZ_ROW(expert, IpqSysExpertCreateDelete, CreateItem, 4),
        KZ_ROW(expert, IpqSysExpertCreateDelete, DeleteItem, 5),
        KZ_ROW(expert, IpqSysExpertFirmware, Release, 2),
        KZ_ROW(expert, IpqSysExpertFirmware, QueryFirmwareText, 3),
        KZ_ROW(expert, IpqSysExpertFirmware, UpdateFirmwareFromImage, 4),
        KZ_ROW(expert, IpqSysExpertFirmware, UpdateFirmwareToVersion, 5),
        KZ_ROW(expert, IpqSysExpertFirmware, SubmitFirmwareText, 6),
        KZ_ROW(expert, IpqSysExpertFirmware, QueryFirmwareState, 7),
    });
}

// Thirty-one slots: the first version ends at 21, version 2 adds 22 and 23, version 3 adds 24 to
// 26 and version 4 adds 27 to 30. The last two rows call earlier operations through the newest
// interface at their old positions.
TEST(InterfaceSlotTest, PropertyBagVersionsSharePrefixesOfOneTable) {
    BagRecorder bag;
    checkRows({
        KZ_ROW(bag, IpqSysPropertyBag4, QueryInterface, 0),
        KZ_ROW(bag, IpqSysPropertyBag4, AddRef, 1),
        KZ_ROW(bag, IpqSysPropertyBag4, Release, 2),
        KZ_ROW(bag, IpqSysPropertyBag, EnumTags, 3),
        KZ_ROW(bag, IpqSysPropertyBag, HasTag, 4),
        KZ_ROW(bag, IpqSysPropertyBag, GetType, 5),
        KZ_ROW(bag, IpqSysPropertyBag, Remove, 6),
        KZ_ROW(bag, IpqSysPropertyBag, Clear, 7),
        KZ_ROW(bag, IpqSysPropertyBag, SetBool, 8),
        KZ_ROW(bag, IpqSysPropertyBag, SetInt32, 9),
        KZ_ROW(bag, IpqSysPropertyBag, SetUInt32, 10),
        KZ_ROW(bag, IpqSysPropertyBag, SetDouble, 11),
        KZ_ROW(bag, IpqSysPropertyBag, SetGUID, 12),
        KZ_ROW(bag, IpqSysPropertyBag, SetString, 13),
        KZ_ROW(bag, IpqSysPropertyBag, Reserved, 14),
        KZ_ROW(bag, IpqSysPropertyBag, GetBool, 15),
        KZ_ROW(bag, IpqSysPropertyBag, GetInt32, 16),
        KZ_ROW(bag, IpqSysPropertyBag, GetUInt32, 17),
        KZ_ROW(bag, IpqSysPropertyBag, GetDouble, 18),
        KZ_ROW(bag, IpqSysPropertyBag, GetGUID, 19),
        KZ_ROW(bag, IpqSysPropertyBag, GetString, 20),
        KZ_ROW(bag, IpqSysPropertyBag, GetTimestampFields, 21),
        KZ_ROW(bag, IpqSysPropertyBag2, Clone, 22),
        KZ_ROW(bag, IpqSysPropertyBag2, ClearModified, 23),
        KZ_ROW(bag, IpqSysPropertyBag3, EnumModifiedTags, 24),
        KZ_ROW(bag, IpqSysPropertyBag3, GetTimestamp, 25),
        KZ_ROW(bag, IpqSysPropertyBag3, SetTimestamp, 26),
        KZ_ROW(bag, IpqSysPropertyBag4, Lock, 27),
        KZ_ROW(bag, IpqSysPropertyBag4, Unlock, 28),
        KZ_ROW(bag, IpqSysPropertyBag4, ClearModifiedTag, 29),
        KZ_ROW(bag, IpqSysPropertyBag4, SetModifiedTag, 30),
        KZ_ROW(bag, IpqSysPropertyBag4, SetString, 13),
        KZ_ROW(bag, IpqSysPropertyBag4, GetString, 20),
    });
}

// In the enumerators, Next, Skip, Reset and Clone follow the three shared operations at 3 to 6.
// The collector's own operation comes only at 5, after the two unnamed slots.
TEST(InterfaceSlotTest, EnumeratorsSinkAndCollectorHaveTheirOperationsAtTheirPositions) {
    EnumeratorRecorder<IpqSysEnumStringList, wchar_t*> names;
    EnumeratorRecorder<IpqSysEnumPropertyTag, uint32_t> tags;
    ServiceRecorder service;
    checkRows({
        KZ_ROW(names, IpqSysEnumStringList, Next, 3),
        KZ_ROW(names, IpqSysEnumStringList, Skip, 4),
        KZ_ROW(names, IpqSysEnumStringList, Reset, 5),
        KZ_ROW(names, IpqSysEnumStringList, Clone, 6),
        KZ_ROW(tags, IpqSysEnumPropertyTag, QueryInterface, 0),
        KZ_ROW(tags, IpqSysEnumPropertyTag, Next, 3),
        KZ_ROW(tags, IpqSysEnumPropertyTag, Skip, 4),
        KZ_ROW(tags, IpqSysEnumPropertyTag, Reset, 5),
        KZ_ROW(tags, IpqSysEnumPropertyTag, Clone, 6),
        KZ_ROW(service, IpqSysNotificationHandler, Notify, 3),
        KZ_ROW(service, IpqSysItemPropertiesCollector, Slot3, 3),
        KZ_ROW(service, IpqSysItemPropertiesCollector, Slot4, 4),
        KZ_ROW(service, IpqSysItemPropertiesCollector, AddItemProperties, 5),
    });
}

// Each interface identifier must differ from every other. Two equal ones would let a query for one
// interface return another.
TEST(InterfaceSlotTest, InterfaceIdentifiersAreDistinct) {
    // Twenty-five identifiers, the shared base one included.
    const _GUID* identifiers[] = {
        &kzcom::kIID_IUnknown,
        &sysapix::kIID_IpqSysFramework,
        &sysapix::kIID_IpqSysFrameworkExtension1,
        &sysapix::kIID_IpqSysFrameworkExtension2,
        &sysapix::kIID_IpqSysFrameworkExtension3,
        &sysapix::kIID_IpqSysFrameworkExtension4,
        &sysapix::kIID_IpqSysFrameworkExtension5,
        &sysapix::kIID_IpqSysPropertyBag,
        &sysapix::kIID_IpqSysPropertyBag2,
        &sysapix::kIID_IpqSysPropertyBag3,
        &sysapix::kIID_IpqSysPropertyBag4,
        &sysapix::kIID_IpqSysPropertyBagCollection,
        &sysapix::kIID_IpqSysEnumUnknown,
        &sysapix::kIID_IpqSysEnumStringList,
        &sysapix::kIID_IpqSysEnumPropertyTag,
        &sysapix::kIID_IpqSysNotificationHandler,
        &sysapix::kIID_IpqSysItemPropertiesCollector,
        &sysapix::kIID_IpqSysExpertInfo,
        &sysapix::kIID_IpqSysExpert,
        &sysapix::kIID_IpqSysExpert2,
        &sysapix::kIID_IpqSysExpertPlugPlay,
        &sysapix::kIID_IpqSysExpertDiagnostic,
        &sysapix::kIID_IpqSysExpertDiagnostic2,
        &sysapix::kIID_IpqSysExpertCreateDelete,
        &sysapix::kIID_IpqSysExpertFirmware,
    };
    // j starts after i, so each unordered pair is compared once: 25 × 24 / 2 = 300 comparisons.
    for (size_t i = 0; i < std::size(identifiers); ++i) {
        for (size_t j = i + 1; j < std::size(identifiers); ++j) {
            // The message gives the two positions in the array, so a failure names which pair
            // collided.
            EXPECT_NE(*identifiers[i], *identifiers[j]) << "identifiers " << i << " and " << j;
        }
    }
}

}  // namespace
