// The framework object, its enumerators and plain objects. Of the framework's operations only
// the search (4) and the empty bag (10) work; the others answer E_NOTIMPL, a registration after
// noting its handler.
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "kzsysapi/Standin.h"
#include "sysapix/InterfaceIds.h"

namespace kzsysapistandin {

namespace {

// A search scope must begin with this; whatever follows it is the expert name the items are
// filtered by.
constexpr wchar_t kScopePrefix[] = L"//localhost/";
// The only search mode SearchItems accepts; any other mode is an invalid argument.
constexpr int32_t kSearchByProperties = 2;

// Owns one reference to each object it was given and hands them out one at a time; next_ counts
// how many have been handed over.
class Enumerator : public IpqSysEnumUnknown,
                   public virtual CKZComObjectRootEx<CKZComMultiThreadModelNoCS> {
public:
    explicit Enumerator(std::vector<IUnknown*> objects) : objects_(std::move(objects)) {}
    ~Enumerator() {
        // Starting at next_ releases only the objects never handed out, since each returned one
        // carries its reference to the caller.
        for (; next_ < objects_.size(); ++next_) {
            objects_[next_]->Release();
        }
    }

    KZ_COM_MAP_BEGIN(Enumerator)
    KZ_COM_INTERFACE_ENTRY_IID(sysapix::kIID_IpqSysEnumUnknown, IpqSysEnumUnknown)
    KZ_COM_MAP_END()

    HRESULT Next(uint32_t count, IUnknown** element, uint32_t* fetched) override {
        // Only one element per call is served; fetched may be null.
        if (element == nullptr || count != 1) {
            return kzcom::kE_INVALIDARG;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        // Once the objects run out, every further call answers S_FALSE with a null element.
        if (next_ == objects_.size()) {
            *element = nullptr;
            if (fetched != nullptr) {
                *fetched = 0;
            }
            return kzcom::kS_FALSE;
        }
        *element = objects_[next_++];  // hands the enumerator's reference over
        if (fetched != nullptr) {
            *fetched = 1;
        }
        return kzcom::kS_OK;
    }

private:
    LiveObject live_;
    std::mutex mutex_;
    std::vector<IUnknown*> objects_;
    size_t next_ = 0;
};

// Stands for items marked "bag": false. It answers only IUnknown, so a client's query for a bag
// interface fails and propertiesOf returns null for it.
class PlainObject : public IUnknown, public virtual CKZComObjectRootEx<CKZComMultiThreadModelNoCS> {
public:
    KZ_COM_MAP_BEGIN(PlainObject)
    KZ_COM_INTERFACE_ENTRY_IID(kzcom::kIID_IUnknown, IUnknown)
    KZ_COM_MAP_END()

private:
    LiveObject live_;
};

// A text with every UTF-16 surrogate pair joined into its character: the service keeps names in
// UTF-16 form and matches them whichever form a client sends.
std::wstring joinedSurrogates(const std::wstring& text) {
    // A high surrogate followed by a low one becomes one code point: 0xD83D, 0xDE00 gives 0x10000
    // + (0x3D << 10) + 0x200 = 0x1F600. A lone surrogate, or a high one at the end (next is then
    // 0), is kept unchanged.
    std::wstring joined;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto unit = static_cast<uint32_t>(text[i]);
        const auto next = i + 1 < text.size() ? static_cast<uint32_t>(text[i + 1]) : 0u;
        if (unit >= 0xD800 && unit <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
            joined.push_back(static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00)));
            ++i;
        } else {
            joined.push_back(text[i]);
        }
    }
    return joined;
}

// True as soon as any one text tag of the filter equals the item's text under the same tag,
// compared after surrogate joining. Non-text values never match, and an empty filter matches
// nothing.
bool matches(const Properties& item, const Properties& filter) {
    for (const auto& [tag, value] : filter) {
        const auto found = item.find(tag);
        if (found != item.end() && found->second.kind == Value::Kind::kText &&
            value.kind == Value::Kind::kText &&
            joinedSurrogates(found->second.text) == joinedSurrogates(value.text)) {
            return true;
        }
    }
    return false;
}

class Framework : public IpqSysFramework,
                  public virtual CKZComObjectRootEx<CKZComMultiThreadModelNoCS> {
public:
    KZ_COM_MAP_BEGIN(Framework)
    KZ_COM_INTERFACE_ENTRY_IID(sysapix::kIID_IpqSysFramework, IpqSysFramework)
    KZ_COM_MAP_END()

    HRESULT SearchItems(const wchar_t* scope, int32_t mode, IUnknown* filter,
                        IpqSysEnumUnknown** items) override {
        // *items is cleared first, so every failure below leaves it null. The injected search
        // failure comes before the gate, so a failing search never waits; the argument checks come
        // only after the gate.
        if (items == nullptr) {
            return kzcom::kE_POINTER;
        }
        *items = nullptr;
        if (faults().searchResult != 0) {
            return faults().searchResult;
        }
        passSearchGate();
        const Properties* wanted = propertiesOf(filter);
        if (scope == nullptr || mode != kSearchByProperties || wanted == nullptr) {
            return kzcom::kE_INVALIDARG;
        }
        const std::wstring scopeText = scope;
        const std::wstring prefix = kScopePrefix;
        if (scopeText.compare(0, prefix.size(), prefix) != 0) {
            return kzcom::kE_INVALIDARG;
        }
        // For the scope L"//localhost/abc" the expert is L"abc". It is compared exactly, without
        // joining surrogates.
        const std::wstring expert = scopeText.substr(prefix.size());
        {
            std::lock_guard<std::mutex> lock(faults().filterMutex);
            // Only a search that passed the checks replaces lastFilter, which
            // kzsysapistandin_lastFilterText reads back.
            faults().lastFilter = *wanted;
        }
        std::vector<IUnknown*> found;
        // The items are reread from the file on each search. The vector is temporary, so each
        // match's properties are moved into its new bag.
        for (Item& item : loadItems()) {
            const auto expertValue = item.properties.find(kExpertTag);
            if (expertValue == item.properties.end() || expertValue->second.text != expert ||
                !matches(item.properties, *wanted)) {
                continue;
            }
            found.push_back(item.hasBag ? createBag(std::move(item.properties))
                                        : createPlainObject());
        }
        // No match answers S_FALSE and leaves *items null instead of handing out an empty
        // enumerator.
        if (found.empty()) {
            return kzcom::kS_FALSE;
        }
        *items = createEnumerator(std::move(found));
        return kzcom::kS_OK;
    }

    // Gives the client an empty bag to fill, for instance with SetString, and then pass back as a
    // search filter.
    HRESULT CreatePropertyBag(IUnknown** bag) override {
        if (bag == nullptr) {
            return kzcom::kE_POINTER;
        }
        *bag = createBag({});
        return kzcom::kS_OK;
    }

    HRESULT FindItems(const wchar_t*, IpqSysEnumUnknown**) override { return kzcom::kE_NOTIMPL; }
    HRESULT FindItemNames(const wchar_t*, IpqSysEnumStringList**) override {
        return kzcom::kE_NOTIMPL;
    }
    HRESULT GetItem(const wchar_t*, IUnknown**) override { return kzcom::kE_NOTIMPL; }
    HRESULT GetItemObjects(const wchar_t*, IpqSysEnumUnknown**) override {
        return kzcom::kE_NOTIMPL;
    }
    HRESULT RegisterNotification(const wchar_t*, IpqSysNotificationHandler* handler,
                                 void*) override {
        // Handlers are kept in a set, so registering the same pointer twice counts once; the call
        // still answers E_NOTIMPL.
        if (handler != nullptr) {
            std::lock_guard<std::mutex> lock(faults().handlersMutex);
            faults().handlers.insert(handler);
        }
        return kzcom::kE_NOTIMPL;
    }
    HRESULT RequestTags(IUnknown*, uint32_t, const uint32_t*, uint8_t) override {
        return kzcom::kE_NOTIMPL;
    }
    HRESULT Call11(const wchar_t*, uint32_t) override { return kzcom::kE_NOTIMPL; }
    HRESULT Call12() override { return kzcom::kE_NOTIMPL; }
    HRESULT Call13(const wchar_t*, const wchar_t*, int32_t, int32_t*, wchar_t**,
                   wchar_t**) override {
        return kzcom::kE_NOTIMPL;
    }
    HRESULT Call14(IUnknown*, uint8_t, int32_t*, wchar_t**) override { return kzcom::kE_NOTIMPL; }
    HRESULT Call15(const wchar_t*, const wchar_t*, const wchar_t*) override {
        return kzcom::kE_NOTIMPL;
    }
    HRESULT Call16(IUnknown*, uint32_t, wchar_t**) override { return kzcom::kE_NOTIMPL; }
    HRESULT Call17(const wchar_t*, uint8_t) override { return kzcom::kE_NOTIMPL; }
    HRESULT Slot18() override { return kzcom::kE_NOTIMPL; }
    HRESULT Slot19() override { return kzcom::kE_NOTIMPL; }
    HRESULT Slot20() override { return kzcom::kE_NOTIMPL; }
    HRESULT Slot21() override { return kzcom::kE_NOTIMPL; }
    HRESULT Call22(const wchar_t*, uint8_t, uint32_t, wchar_t**) override {
        return kzcom::kE_NOTIMPL;
    }
    HRESULT Call23(const wchar_t*, const wchar_t*, uint8_t, const wchar_t*, IUnknown*) override {
        return kzcom::kE_NOTIMPL;
    }
    HRESULT Call24(const wchar_t*, const wchar_t*, uint8_t, const wchar_t*) override {
        return kzcom::kE_NOTIMPL;
    }
    HRESULT Call25(const wchar_t*, const wchar_t*) override { return kzcom::kE_NOTIMPL; }
    HRESULT Call26(const wchar_t*, int64_t, int32_t*, wchar_t**) override {
        return kzcom::kE_NOTIMPL;
    }
    HRESULT Call27(uint8_t) override { return kzcom::kE_NOTIMPL; }

private:
    // Counts the framework among the live objects for as long as it exists.
    LiveObject live_;
};

}  // namespace

IpqSysFramework* createFramework() { return CKZComObject<Framework>::create(); }

// Takes over the objects' references; Enumerator's destructor releases those never fetched.
IpqSysEnumUnknown* createEnumerator(std::vector<IUnknown*> objects) {
    return CKZComObject<Enumerator>::create(std::move(objects));
}

IUnknown* createPlainObject() { return CKZComObject<PlainObject>::create(); }

// Copies the gate name under gateMutex and waits without holding it, so
// kzsysapistandin_holdSearches can change the gate while a search waits.
void passSearchGate() {
    std::string gate;
    {
        std::lock_guard<std::mutex> lock(faults().gateMutex);
        gate = faults().searchGate;
    }
    // An empty gate, or one whose file does not exist, lets the search through at once.
    if (gate.empty() || ::access(gate.c_str(), F_OK) != 0) {
        return;
    }
    const std::string held = gate + ".held";
    // The marker file tells another process that a caller is now inside a search.
    std::ofstream(held).close();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Polls every 5 ms until the gate file is removed or 30 s pass; the marker is removed
    // afterwards in both cases.
    while (::access(gate.c_str(), F_OK) == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::unlink(held.c_str());
}

}  // namespace kzsysapistandin
