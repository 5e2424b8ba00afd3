#include "kzslid/SysAPIFrameworkMgr.h"

#include <sys/prctl.h>

#include <memory>
#include <new>
#include <system_error>
#include <thread>

#include "errors/ErrorDetails.h"
#include "errors/ScopedStatus.h"
#include "kzcom/CkzCS.h"
#include "kzvold/StatusCodes.h"
#include "sysapix/InterfaceIds.h"

namespace kzslid {

namespace {

constexpr char kComponent[] = "kzswitchHX6";
constexpr char kThreadName[] = "kzswitchHX6";
constexpr int32_t kSearchByProperties = 2;
constexpr HRESULT kItemNotExist = static_cast<HRESULT>(0x80040375u);

constexpr uint32_t kNameTag = 0x101D000;
constexpr uint32_t kAliasTag = 0x101F000;
constexpr uint32_t kStateTag = 0x1024000;
constexpr uint32_t kMarkerTag = 0x12000000;

#define KZSLID_MGR_LOCATION(constant) (::kzerr::ErrorLocation{__FILE__, __LINE__, kComponent, constant})

constexpr const char* kInternalFault = "kzvolderr_softwareFaultVOLDInternalUseOnly";

void record(kzerr::Status& status, int32_t code, const kzerr::ErrorLocation& location) {
    if (status.setError(code, location)) {
        kzerr::beginTranslatorErrorData(kzerr::kSwitchTranslator, status);
    }
}

// Lock order: creation, then data.
Murvel::CkzCS& creationLock() {
    static Murvel::CkzCS lock;
    return lock;
}

Murvel::CkzCS& dataLock() {
    static Murvel::CkzCS lock;
    return lock;
}

// Makes the framework on a thread of its own, so that the service sets up its per-thread state
// there and not on whichever caller thread comes first.
class FrameworkInitThread {
public:
    explicit FrameworkInitThread(std::wstring expertName) : expertName_(std::move(expertName)) {}
    FrameworkInitThread(const FrameworkInitThread&) = delete;
    FrameworkInitThread& operator=(const FrameworkInitThread&) = delete;
    ~FrameworkInitThread() {
        join();
        if (framework_ != nullptr) {
            framework_->Release();
        }
    }

    // A failure to start is kept in the status, as a failed creation is.
    void start() {
        try {
            controller_ = std::make_unique<std::thread>([this] { run(); });
        } catch (const std::system_error&) {
            Murvel::CkzCSLock lock(dataLock());
            record(status_, static_cast<int32_t>(nKZVOLDS100::kzvolderr_osFault),
                   KZSLID_MGR_LOCATION("kzvolderr_osFault"));
        } catch (const std::bad_alloc&) {
            Murvel::CkzCSLock lock(dataLock());
            record(status_, static_cast<int32_t>(nKZVOLDS100::kzvolderr_memoryFull),
                   KZSLID_MGR_LOCATION("kzvolderr_memoryFull"));
        }
    }

    // Under the creation lock; a second join does nothing.
    void join() {
        if (controller_ != nullptr) {
            controller_->join();
            controller_.reset();
        }
    }

    // Under the creation lock: the thread has ended and left an error.
    bool failed() {
        if (controller_ != nullptr) {
            return false;
        }
        Murvel::CkzCSLock lock(dataLock());
        return status_.isError();
    }

    // Under the creation lock, after join: merges a kept error into status.
    IpqSysFramework* framework(kzerr::Status& status) {
        Murvel::CkzCSLock lock(dataLock());
        if (status_.isError()) {
            status.merge(status_);
        }
        return framework_;
    }

    const std::wstring& expertName() const { return expertName_; }

private:
    void run() noexcept {
        ::prctl(PR_SET_NAME, kThreadName, 0, 0, 0);
        kzerr::ScopedStatus result;
        IpqSysFramework* made = nullptr;
        const HRESULT answer = kzsysInstantiateFramework3(1, 0, 2, expertName_.c_str(), &made);
        const ComPointer<IpqSysFramework> framework = adopt(made);
        if (answer != 0) {
            record(result, answer, KZSLID_MGR_LOCATION("error"));
        } else if (framework == nullptr) {
            // Success without an object is no framework; keeping a null would fail later.
            record(result, kzcom::kE_UNEXPECTED, KZSLID_MGR_LOCATION("error"));
        }
        Murvel::CkzCSLock lock(dataLock());
        status_.assign(result);
        if (!status_.isError() && framework != nullptr) {
            if (framework_ != nullptr) {
                framework_->Release();
            }
            framework_ = framework.get();
            framework_->AddRef();
        }
    }

    const std::wstring expertName_;
    kzerr::ScopedStatus status_;               // data lock
    IpqSysFramework* framework_ = nullptr;     // data lock; one reference
    std::unique_ptr<std::thread> controller_;  // creation lock; null once joined
};

// Never destroyed, except a failed one that a new start replaces.
FrameworkInitThread*& instance() {
    static FrameworkInitThread* thread = nullptr;
    return thread;
}

ComPointer<IpqSysPropertyBag4> bagOf(IUnknown* object) {
    void* bag = nullptr;
    if (object == nullptr ||
        object->QueryInterface(sysapix::kIID_IpqSysPropertyBag4, &bag) != kzcom::kS_OK) {
        return nullptr;
    }
    return adopt(static_cast<IpqSysPropertyBag4*>(bag));
}

// A failed read counts as no marker.
bool marked(IpqSysPropertyBag4* bag) {
    int32_t value = 0;
    return bag->GetBool(kMarkerTag, &value) == kzcom::kS_OK && value != 0;
}

// The walk of the matching items: the item of state 1 that the marker picks, or a failure.
HRESULT pickItem(IpqSysEnumUnknown* items, ComPointer<IpqSysPropertyBag4>& result) {
    int matches = 0;
    for (;;) {
        IUnknown* element = nullptr;
        uint32_t fetched = 0;
        if (items->Next(1, &element, &fetched) != kzcom::kS_OK) {
            return kzcom::kS_OK;
        }
        const ComPointer<IUnknown> object = adopt(element);
        const ComPointer<IpqSysPropertyBag4> bag = bagOf(object.get());
        int32_t state = 0;
        if (bag == nullptr || bag->GetInt32(kStateTag, &state) != kzcom::kS_OK || state != 1) {
            continue;
        }
        if (++matches == 1) {
            result = bag;
            continue;
        }
        if (matches > 2) {
            result.reset();
            return kItemNotExist;
        }
        const bool keptMarked = marked(result.get());
        const bool newMarked = marked(bag.get());
        if (keptMarked) {
            result.reset();
        }
        if (newMarked == (result == nullptr)) {
            // Both marked or neither: no way to tell them apart.
            result.reset();
            return kItemNotExist;
        }
        if (!newMarked) {
            result = bag;
        }
    }
}

}  // namespace

void startFrameworkInitThread(const std::wstring& expertName, kzerr::Status& status) {
    if (status.isError()) {
        return;
    }
    Murvel::CkzCSLock lock(creationLock());
    FrameworkInitThread*& thread = instance();
    if (thread != nullptr) {
        if (!thread->failed()) {
            return;  // made once per process, whatever the expert name of later calls
        }
        delete thread;
        thread = nullptr;
    }
    std::unique_ptr<FrameworkInitThread> made;
    try {
        made = std::make_unique<FrameworkInitThread>(expertName);
    } catch (const std::bad_alloc&) {
        record(status, static_cast<int32_t>(nKZVOLDS100::kzvolderr_memoryFull),
               KZSLID_MGR_LOCATION("kzvolderr_memoryFull"));
        return;
    }
    made->start();
    thread = made.release();
}

IpqSysFramework* getFramework(kzerr::Status& status) {
    if (status.isError()) {
        return nullptr;
    }
    Murvel::CkzCSLock lock(creationLock());
    FrameworkInitThread* thread = instance();
    if (thread == nullptr) {
        record(status, static_cast<int32_t>(nKZVOLDS100::kzvolderr_softwareFaultVOLDInternalUseOnly),
               KZSLID_MGR_LOCATION(kInternalFault));
        return nullptr;
    }
    thread->join();
    return thread->framework(status);
}

ComPointer<IpqSysPropertyBag4> findDeviceBag(const wchar_t* resourceName, kzerr::Status& status) {
    if (status.isError()) {
        return nullptr;
    }
    if (resourceName == nullptr) {
        record(status, static_cast<int32_t>(nKZVOLDS100::kzvolderr_softwareFaultVOLDInternalUseOnly),
               KZSLID_MGR_LOCATION(kInternalFault));
        return nullptr;
    }
    IpqSysFramework* framework = getFramework(status);
    if (framework == nullptr) {
        return nullptr;
    }
    std::wstring scope;
    {
        Murvel::CkzCSLock lock(creationLock());
        scope = L"//localhost/" + instance()->expertName();
    }

    HRESULT result = kzcom::kS_OK;
    ComPointer<IpqSysPropertyBag4> found;
    IUnknown* made = nullptr;
    result = framework->CreatePropertyBag(&made);
    const ComPointer<IUnknown> filterObject = adopt(made);
    const ComPointer<IpqSysPropertyBag4> filter = bagOf(filterObject.get());
    if (result >= 0 && filter == nullptr) {
        result = kzcom::kE_UNEXPECTED;
    }
    // A filter that could not be filled would search for something else; its failure is the
    // lookup's, not an empty result.
    if (result >= 0) {
        result = filter->SetString(kNameTag, resourceName);
    }
    if (result >= 0) {
        result = filter->SetString(kAliasTag, resourceName);
    }
    if (result >= 0) {
        IpqSysEnumUnknown* walked = nullptr;
        result = framework->SearchItems(scope.c_str(), kSearchByProperties, filter.get(), &walked);
        const ComPointer<IpqSysEnumUnknown> items = adopt(walked);
        if (result == kzcom::kS_FALSE || (result >= 0 && items == nullptr)) {
            return nullptr;  // nothing found
        }
        if (result >= 0) {
            result = pickItem(items.get(), found);
        }
    }
    if (result < 0) {
        record(status, result, KZSLID_MGR_LOCATION("error"));
        return nullptr;
    }
    return found;
}

}  // namespace kzslid
