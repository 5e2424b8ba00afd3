#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include <boost/noncopyable.hpp>

#include "errors/Status.h"
#include "kzcom/Unknown.h"

namespace kzjsonconfig {
class AttributeProviderInterface;
class DeviceIteratorFactoryInterface;
class LockableFile;
class PolicyInterface;
class SynchronizedConfigurationInterface;
}  // namespace kzjsonconfig
namespace sysapix {
class ItemCacheInterface;
class PropertyBagHandle;
}  // namespace sysapix

namespace kzjsonconfig_sae {

class CreateNewItemInterface;

// The token that an item name stands for: a "PCI:" or "USB:" name has its first '-' turned back
// into '/'.
std::string tokenOfItemName(const std::string& name);

// ExpertImplementation::translateCurrentException where no expert could be built (the first
// load of the configuration failed): the process's translators in the language of `lcid`.
HRESULT translateCurrentStatusException(uint32_t lcid, std::string* message);

// The expert's operations that change the set of items, and its error translation. Each create
// or delete is one configuration transaction; its change reaches the shared configuration and
// the item cache only after the commit.
class ExpertImplementation : private boost::noncopyable {
public:
    // Translates a status into text in a language (index 0-5) with the given flags; throws when
    // no text can be made.
    using StatusTranslator = std::function<void(const kzerr::Status& status, int32_t language,
                                                uint32_t flags, std::string& out)>;

    // The flags of every message: static and dynamic description, nested errors.
    static constexpr uint32_t kTranslationFlags = 11;

    // None of the pointers is owned. The translator defaults to the process's translators.
    ExpertImplementation(sysapix::ItemCacheInterface* itemCache,
                         kzjsonconfig::SynchronizedConfigurationInterface* configuration,
                         kzjsonconfig::LockableFile* configurationFile,
                         kzjsonconfig::DeviceIteratorFactoryInterface* deviceIteratorFactory,
                         kzjsonconfig::AttributeProviderInterface* attributeProvider,
                         kzjsonconfig::PolicyInterface* policy,
                         CreateNewItemInterface* creationChain,
                         StatusTranslator translator = nullptr);
    virtual ~ExpertImplementation();

    virtual void getGUID(_GUID* /*guid*/) {}
    virtual std::string getProductName() { return std::string(); }
    virtual std::string getVersion() { return std::string(); }
    // A locale without messages of its own keeps the current language.
    virtual void setLocale(uint32_t lcid);
    // Mode -1 only checks; 0, 1 and 2 remove the entry; any other mode is InvalidModeException,
    // after a missing or unremovable entry has been reported. `outFlag` becomes false.
    virtual void deleteItem(const std::string& itemName, int32_t mode, bool* outFlag,
                            std::string* message);
    // Call only inside a catch handler. A status exception gets its HRESULT from the status
    // table and, when `message` is given, its text in the current language (or a plain text
    // with the code when it cannot be translated). Any other exception leaves the call.
    virtual HRESULT translateCurrentException(std::string* message);

    // Checks the request and, unless `validateOnly`, adds a simulated entry under a new random
    // token; returns its item name ("" when only validating). Every accepted tag goes into
    // `used`. A refused request is ValidationValueException.
    std::string createNewItem(const sysapix::PropertyBagHandle& request, std::set<uint32_t>& used,
                              bool validateOnly, std::string* message);

    int32_t language() const { return language_.load(std::memory_order_relaxed); }

private:
    sysapix::ItemCacheInterface* const itemCache_;
    kzjsonconfig::SynchronizedConfigurationInterface* const configuration_;
    // Written by the service's locale call, read by any thread that translates an error.
    std::atomic<int32_t> language_{0};
    kzjsonconfig::LockableFile* const configurationFile_;
    kzjsonconfig::DeviceIteratorFactoryInterface* const deviceIteratorFactory_;
    kzjsonconfig::AttributeProviderInterface* const attributeProvider_;
    kzjsonconfig::PolicyInterface* const policy_;
    CreateNewItemInterface* const creationChain_;
    const StatusTranslator translator_;
};

}  // namespace kzjsonconfig_sae
