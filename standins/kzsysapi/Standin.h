#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "kzcom/ComObject.h"
#include "sysapix/SysApiInterfaces.h"

namespace kzsysapistandin {

inline constexpr HRESULT kTagAbsent = static_cast<HRESULT>(0x80040371u);
inline constexpr uint32_t kNameTag = 0x101D000;
inline constexpr uint32_t kExpertTag = 0x101E000;
inline constexpr uint32_t kAliasTag = 0x101F000;

// One stored value of a bag.
struct Value {
    enum class Kind { kText, kUInt32, kInt32, kBool, kGuid } kind = Kind::kText;
    std::wstring text;
    int64_t number = 0;
    _GUID guid{};
};
using Properties = std::map<uint32_t, Value>;

struct Item {
    Properties properties;
    bool hasBag = true;
};

// The items of the file named by KZSYSAPI_STANDIN_ITEMS; none when it is unset or unreadable.
std::vector<Item> loadItems();

// Injected failures and counts, shared by every thread.
struct Faults {
    std::atomic<int32_t> liveObjects{0};
    std::atomic<int32_t> searchResult{0};
    std::atomic<uint32_t> failedTag{0};
    std::atomic<int32_t> tagResult{0};
    std::atomic<uint32_t> failedSetTag{0};
    std::atomic<int32_t> setResult{0};
    std::atomic<int32_t> instantiateResult[2]{{0}, {0}};
    std::atomic<int32_t> instantiateFailures[2]{{0}, {0}};
    std::atomic<int32_t> instantiations[2]{{0}, {0}};
    std::mutex handlersMutex;
    std::set<const void*> handlers;  // distinct notification handlers registered
    std::mutex filterMutex;
    Properties lastFilter;  // the filter of the last search, as the client sent it
    std::mutex gateMutex;
    std::string searchGate;  // searches wait while this file exists (none when empty)
};
// Waits while the search gate exists, with "<gate>.held" made meanwhile (at most 30 s).
void passSearchGate();
Faults& faults();

// Counts the stand-in's live objects.
struct LiveObject {
    LiveObject() { ++faults().liveObjects; }
    LiveObject(const LiveObject&) = delete;
    LiveObject& operator=(const LiveObject&) = delete;
    ~LiveObject() { --faults().liveObjects; }
};

// A new bag (one reference) holding the properties.
IpqSysPropertyBag4* createBag(Properties properties);
// The properties of a bag made by this stand-in, or null.
const Properties* propertiesOf(IUnknown* object);
// A new framework object (one reference).
IpqSysFramework* createFramework();
// A new enumerator (one reference) over the objects, taking over their references.
IpqSysEnumUnknown* createEnumerator(std::vector<IUnknown*> objects);
// An object with no interface beyond IUnknown (one reference).
IUnknown* createPlainObject();

}  // namespace kzsysapistandin
