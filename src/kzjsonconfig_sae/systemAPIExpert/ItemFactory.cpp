/*
 * Builds the service's items from the device entries of a configuration snapshot. Each item gets a
 * property provider made for its entry's token, the diagnostic and firmware devices that the two
 * caches return for that token, and the configuration, file, iterator factory and attribute
 * provider that the factory itself was given. createItems holds the items it builds as
 * sysapix::SharedRef and detaches them into raw pointers only after every entry has been tried.
 * Building an item fails for one entry at a time: std::bad_alloc ends the whole call, and any
 * other exception is logged and the entry skipped.
 */
#include "kzjsonconfig_sae/systemAPIExpert/ItemFactory.h"

#include <memory>
#include <new>

#include "errors/Exception.h"
#include "kzjsonconfig/ConfigurationData.h"
#include "kzjsonconfig/SynchronizedConfigurationInterface.h"
#include "kzjsonconfig_sae/propertyProvider/GeneralPropertyProvider.h"
#include "kzjsonconfig_sae/propertyProvider/PropertyProviderFactoryInterface.h"
#include "kzjsonconfig_sae/systemAPIExpert/Item.h"
#include "kzvold/Kzsdbg.h"
#include "sysapix/HResultException.h"

namespace kzjsonconfig_sae {
namespace {

constexpr int32_t kSkippedItemLevel = 0x4000;

using ItemRef = sysapix::SharedRef<sysapix::Item>;

// One line naming the entry and why its item could not be built; call from a catch block.
void logSkippedEntry(const std::string& token) {
    // Rethrowing the active exception lets the catch clauses below sort it by type; outside a
    // catch block there is nothing to rethrow and the program terminates.
    try {
        throw;
    } catch (const kzerr::ExceptionBase& error) {
        const kzerr::Status& status = error.status();
        // A status without JSON text prints "null", because passing a null pointer to %s is not
        // allowed.
        KZSDBG_PRINT(kSkippedItemLevel, "Skipped the item of device %s: status %i %s",
                     token.c_str(), status.code, status.json != nullptr ? status.json : "null");
    } catch (const sysapix::HResultException& error) {
        // The cast makes %08X print a negative HRESULT as eight hex digits, e.g. -1 as 0xFFFFFFFF.
        KZSDBG_PRINT(kSkippedItemLevel, "Skipped the item of device %s: HRESULT 0x%08X",
                     token.c_str(), static_cast<uint32_t>(error.hresult()));
    } catch (const std::exception& error) {
        KZSDBG_PRINT(kSkippedItemLevel, "Skipped the item of device %s: %s", token.c_str(),
                     error.what());
    } catch (...) {
        KZSDBG_PRINT(kSkippedItemLevel, "Skipped the item of device %s: unknown failure",
                     token.c_str());
    }
}

}  // namespace

ItemFactory::ItemFactory(kzjsonconfig::SynchronizedConfigurationInterface* configuration,
                         DiagnosticDeviceCache* diagnosticDevices,
                         FirmwareDeviceCache* firmwareDevices,
                         PropertyProviderFactoryInterface* providerFactory,
                         kzjsonconfig::LockableFile* configurationFile,
                         kzjsonconfig::DeviceIteratorFactoryInterface* deviceIteratorFactory,
                         kzjsonconfig::AttributeProviderInterface* attributeProvider)
    : configuration_(configuration),
      diagnosticDevices_(diagnosticDevices),
      firmwareDevices_(firmwareDevices),
      providerFactory_(providerFactory),
      configurationFile_(configurationFile),
      deviceIteratorFactory_(deviceIteratorFactory),
      attributeProvider_(attributeProvider) {}

// Each call takes its own snapshot, so these names and the items from createItems can differ if
// the configuration changes between the two calls.
std::vector<std::string> ItemFactory::listItemNames() {
    const std::unique_ptr<kzjsonconfig::ConfigurationData> snapshot = configuration_->snapshot();
    std::vector<std::string> names;
    names.reserve(snapshot->deviceEntries().size());
    for (const auto& entry : snapshot->deviceEntries()) {
        names.push_back(displayName(entry.first));
    }
    return names;
}

sysapix::SharedPtrHelper<sysapix::Item>* ItemFactory::createItem(const std::string& token) {
    // The provider stays in a unique_ptr until it is moved into the Item, so it is freed if a
    // cache lookup or the allocation of the Item throws.
    std::unique_ptr<PropertyProviderInterface> provider(providerFactory_->create(token.c_str()));
    DiagnosticDeviceInterface* diagnosticDevice = diagnosticDevices_->get(token.c_str());
    FirmwareDeviceInterface* firmwareDevice = firmwareDevices_->get(token.c_str());
    return sysapix::makeShared<sysapix::Item>(new Item(
        token.c_str(), configuration_, diagnosticDevice, firmwareDevice, std::move(provider),
        configurationFile_, deviceIteratorFactory_, attributeProvider_));
}

std::vector<sysapix::SharedPtrHelper<sysapix::Item>*> ItemFactory::createItems() {
    const std::unique_ptr<kzjsonconfig::ConfigurationData> snapshot = configuration_->snapshot();
    std::vector<ItemRef> items;
    items.reserve(snapshot->deviceEntries().size());
    for (const auto& entry : snapshot->deviceEntries()) {
        // An item built for an earlier entry stays held in `items` while later entries throw.
        try {
            items.emplace_back(createItem(entry.first));
        } catch (const std::bad_alloc&) {
            throw;
        } catch (...) {
            logSkippedEntry(entry.first);
        }
    }
    std::vector<sysapix::SharedPtrHelper<sysapix::Item>*> result;
    result.reserve(items.size());
    for (ItemRef& item : items) {
        // Each detach hands one reference to the caller, who owns every returned pointer.
        result.push_back(item.detach());
    }
    return result;
}

}  // namespace kzjsonconfig_sae
