/*
 * Wraps the service's framework object for the client. A single instance is made lazily under a
 * mutex. The calls pass names as wide text and raise through throwIfFailed with a fixed throw
 * site. They turn the enumerators the service returns into vectors of counted handles or UTF-8
 * strings. Released guards own what the service hands out, so an exception part way still releases
 * it. The notification sink is created by the first registration and shared by every later one.
 */
#include "sysapix/framework/FrameworkHandle.h"

#include <memory>
#include <mutex>

#include "kzcom/CkzBStr.h"
#include "sysapix/WideText.h"
#include "sysapix/framework/NotificationHandler.h"

namespace sysapix {

namespace {

// The service's documented throw sites of the framework handle.
constexpr SourceLocation site(int32_t line) { return SourceLocation{__FILE__, line, kDriverComponent}; }
constexpr SourceLocation kInstanceSite = site(32);
constexpr SourceLocation kCreateBagSite = site(213);
constexpr SourceLocation kFindItemsSite = site(228);
constexpr SourceLocation kSearchSite = site(245);
constexpr SourceLocation kFindNamesSite = site(259);
constexpr SourceLocation kGetItemSite = site(283);
constexpr SourceLocation kGetObjectsSite = site(298);
constexpr SourceLocation kRegisterSite = site(323);
constexpr SourceLocation kRequestTagsSite = site(347);

// Releases what the service handed out, at the end of a scope.
template <class Interface>
struct Released {
    // Owns one reference. The pointer may be filled through its address by an out parameter, and a
    // null pointer is skipped.
    Interface* pointer = nullptr;
    ~Released() {
        if (pointer != nullptr) {
            pointer->Release();
        }
    }
};

// Walks an object enumerator; `add` takes each element (borrowed).
template <class Add>
void walk(IpqSysEnumUnknown* items, Add add) {
    // Owns the reference the caller got, so it is released when the walk ends or when `add`
    // throws.
    Released<IpqSysEnumUnknown> enumerator{items};
    if (items == nullptr) {
        return;
    }
    for (;;) {
        Released<IUnknown> element;
        uint32_t fetched = 0;
        // Fetches one element at a time. Any answer but 0, whether the end of the list or a
        // failure, ends the walk quietly. Each element is released at the end of its turn, so
        // `add` only borrows it.
        if (items->Next(1, &element.pointer, &fetched) != 0) {
            break;
        }
        if (element.pointer != nullptr) {
            add(element.pointer);
        }
    }
}

std::vector<BagHandle> bagsOf(IpqSysEnumUnknown* items) {
    std::vector<BagHandle> bags;
    walk(items, [&](IUnknown* object) {
        void* bag = nullptr;
        // Elements without the property bag interface are skipped rather than failing the whole
        // list.
        if (object->QueryInterface(kIID_IpqSysPropertyBag4, &bag) != 0 || bag == nullptr) {
            return;  // not an item with properties
        }
        // `held` releases the reference that QueryInterface added, once the handle has been
        // attached.
        Released<IpqSysPropertyBag4> held{static_cast<IpqSysPropertyBag4*>(bag)};
        bags.emplace_back();
        bags.back().attach(held.pointer);
    });
    return bags;
}

}  // namespace

template <class Bag>
FrameworkHandle<Bag>& FrameworkHandle<Bag>::instance() {
    static std::mutex instanceMutex;
    static FrameworkHandle* instancePointer = nullptr;  // kept until the process ends
    // The mutex makes concurrent first calls build only one framework. Later calls only read the
    // pointer under it.
    std::lock_guard<std::mutex> lock(instanceMutex);
    if (instancePointer != nullptr) {
        return *instancePointer;
    }
    // The unique_ptr owns the handle until success. A failure below deletes the half-made handle,
    // whose destructor releases any framework, and leaves instancePointer null so the next call
    // retries.
    std::unique_ptr<FrameworkHandle> handle(new FrameworkHandle());
    throwIfFailed(kzsysInstantiateFramework2(1, 0, &handle->framework_), kInstanceSite);
    if (handle->framework_ == nullptr) {
        // A success without an object would leave every later call on a null framework.
        throw UnexpectedException(kInstanceSite);
    }
    instancePointer = handle.release();
    return *instancePointer;
}

template <class Bag>
FrameworkHandle<Bag>::~FrameworkHandle() {
    if (handler_ != nullptr) {
        handler_->Release();
    }
    if (framework_ != nullptr) {
        framework_->Release();
    }
}

template <class Bag>
Bag FrameworkHandle<Bag>::createPropertyBag() {
    Released<IUnknown> object;
    // The guard releases the service's reference after bagHandleOf has returned.
    throwIfFailed(framework_->CreatePropertyBag(&object.pointer), kCreateBagSite);
    return bagHandleOf(object.pointer);
}

template <class Bag>
std::vector<Bag> FrameworkHandle<Bag>::findItems(const std::string& scope) {
    IpqSysEnumUnknown* items = nullptr;
    const HRESULT result = framework_->FindItems(utf8ToWideString(scope).c_str(), &items);
    // On failure the service may still have set `items`, so the guard releases it before
    // throwIfFailed raises. On success ownership passes to bagsOf, whose walk releases it.
    Released<IpqSysEnumUnknown> held{result < 0 ? items : nullptr};
    throwIfFailed(result, kFindItemsSite);
    return bagsOf(items);
}

template <class Bag>
std::vector<Bag> FrameworkHandle<Bag>::findItems(const std::string& scope, int32_t mode,
                                                 const Bag& filter) {
    IpqSysEnumUnknown* items = nullptr;
    const HRESULT result =
        framework_->SearchItems(utf8ToWideString(scope).c_str(), mode, filter.get(), &items);
    // Same ownership split as the plain search: `items` is released here only on failure.
    Released<IpqSysEnumUnknown> held{result < 0 ? items : nullptr};
    throwIfFailed(result, kSearchSite);
    return bagsOf(items);
}

template <class Bag>
std::vector<std::string> FrameworkHandle<Bag>::findItemNames(const std::string& scope) {
    // If the service gives no list, `names` stays null and the loop yields an empty vector.
    Released<IpqSysEnumStringList> names;
    throwIfFailed(framework_->FindItemNames(utf8ToWideString(scope).c_str(), &names.pointer),
                  kFindNamesSite);
    std::vector<std::string> result;
    while (names.pointer != nullptr) {
        CkzBStr name;
        uint32_t fetched = 0;
        // Each name is freed by CkzBStr's destructor at the end of its turn. Any answer but 0 ends
        // the list.
        if (names.pointer->Next(1, &name, &fetched) != 0) {
            break;
        }
        result.push_back(wideToUtf8(name.get()));
    }
    return result;
}

template <class Bag>
Bag FrameworkHandle<Bag>::getItem(const std::string& name) {
    Released<IUnknown> object;
    throwIfFailed(framework_->GetItem(utf8ToWideString(name).c_str(), &object.pointer),
                  kGetItemSite);
    return bagHandleOf(object.pointer);
}

template <class Bag>
std::vector<ObjectHandle> FrameworkHandle<Bag>::getItemObjects(const std::string& name) {
    IpqSysEnumUnknown* items = nullptr;
    const HRESULT result = framework_->GetItemObjects(utf8ToWideString(name).c_str(), &items);
    Released<IpqSysEnumUnknown> held{result < 0 ? items : nullptr};
    throwIfFailed(result, kGetObjectsSite);
    std::vector<ObjectHandle> objects;
    // Each ObjectHandle adds its own reference, so the vector outlives the borrowed elements that
    // walk releases.
    walk(items, [&](IUnknown* object) { objects.emplace_back(object); });
    return objects;
}

template <class Bag>
void FrameworkHandle<Bag>::registerNotification(const std::string& name, void* context) {
    CpqNotificationHandler* handler = nullptr;
    {
        // Threads sharing the handle may make their first registrations together.
        std::lock_guard<std::mutex> lock(handlerMutex_);
        // Created only once and kept until the handle is destroyed, so every registration passes
        // the same sink.
        if (handler_ == nullptr) {
            handler_ = CKZComObject<CpqNotificationHandler>::create();  // std::bad_alloc on failure
        }
        handler = handler_;
    }
    // The service is called outside the lock. A failure leaves the sink in place for later
    // registrations.
    throwIfFailed(framework_->RegisterNotification(utf8ToWideString(name).c_str(), handler,
                                                   context),
                  kRegisterSite);
}

template <class Bag>
void FrameworkHandle<Bag>::unregisterNotification(const std::string& name) {
    try {
        // A null sink and context unregister the name. The result is ignored, and any exception,
        // for example from the conversion, is swallowed.
        framework_->RegisterNotification(utf8ToWideString(name).c_str(), nullptr, nullptr);
    } catch (...) {
        // Never raises: an unregistration is made on the way out.
    }
}

template <class Bag>
void FrameworkHandle<Bag>::requestTags(IUnknown* object, const std::vector<uint32_t>& tags,
                                       bool flag) {
    // Refusing an empty list here means tags.data() is never passed with a zero count.
    if (tags.empty()) {
        throw InvalidArgException(kRequestTagsSite);
    }
    // The flag crosses the interface as 1 or 0.
    throwIfFailed(framework_->RequestTags(object, static_cast<uint32_t>(tags.size()), tags.data(),
                                          flag ? 1 : 0),
                  kRequestTagsSite);
}

// The only instantiation. The header's extern template keeps other units from making their own.
template class FrameworkHandle<BagHandle>;

}  // namespace sysapix
