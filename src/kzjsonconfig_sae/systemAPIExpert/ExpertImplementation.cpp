#include "kzjsonconfig_sae/systemAPIExpert/ExpertImplementation.h"

#include <cinttypes>
#include <cstdio>
#include <exception>
#include <memory>
#include <utility>

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid_io.hpp>

#include "errors/ErrorDetails.h"
#include "errors/Exception.h"
#include "kzjsonconfig/AttributeProviderInterface.h"
#include "kzjsonconfig/Configuration.h"
#include "kzjsonconfig/DeviceIteratorFactoryInterface.h"
#include "kzjsonconfig/PolicyInterface.h"
#include "kzjsonconfig/StatusSummary.h"
#include "kzjsonconfig/SynchronizedConfigurationInterface.h"
#include "kzjsonconfig_sae/deviceInterface/CreateNewItemInterface.h"
#include "kzjsonconfig_sae/propertyProvider/GeneralPropertyProvider.h"
#include "kzjsonconfig_sae/systemAPIExpert/MessageLanguage.h"
#include "kzjsonconfig_sae/systemAPIExpert/StatusHResult.h"
#include "kzjsonlh/JsonDocument.h"
#include "kzjsonlh/cJSONHolder.h"
#include "kzxlator/TranslateStatus.h"
#include "sysapix/HResultException.h"
#include "sysapix/cache/ItemCacheInterface.h"

namespace kzjsonconfig_sae {
namespace {

constexpr char kReportedByDriverUsage[] = "kUsageTypeErrorReportedByInstDriver";

void translateWithProcessTranslators(const kzerr::Status& status, int32_t language, uint32_t flags,
                                     std::string& out) {
    kzxlator::translateStatus(status, language, flags, out);
}

// A version-4 UUID drawn straight from the system's entropy: creations are rare, so seeding a
// whole pseudo-random generator for each would cost far more than the draw.
std::string newRandomToken() {
    boost::uuids::random_generator generator;
    return boost::uuids::to_string(generator());
}

// What the service is told when the status cannot be put into words: its code, and what its
// details say (which file, entry or member failed).
std::string plainMessage(const kzerr::Status& status) {
    char text[48];
    std::snprintf(text, sizeof text, "Error %" PRId32 " (0x%08" PRIX32 ")", status.code,
                  static_cast<uint32_t>(status.code));
    const std::string summary = kzjsonconfig::statusSummary(status);
    return summary.empty() ? std::string(text) : text + (":" + summary);
}

// Why the translator could not put a status into words, from the debug members of its own
// failure (a skipped explanation file names its path); empty when they say nothing.
std::string translationFailure(const kzerr::Status& failure) {
    if (failure.json == nullptr) {
        return {};
    }
    const kzjsonlh::cJSONHolder details(cJSON_Parse(failure.json));
    std::string words;
    const cJSON* member = nullptr;
    cJSON_ArrayForEach(member, cJSON_GetObjectItem(details.get(), "kzxlator_debug")) {
        if (const char* value = cJSON_GetStringValue(member)) {
            words += std::string(words.empty() ? "" : " ") + value;
        }
    }
    return words;
}

// The status in words of the language, or the plain text of its code where there are none,
// followed by why there are none when the translator said.
void describe(const ExpertImplementation::StatusTranslator& translator, int32_t language,
              const kzerr::Status& status, std::string& message) {
    try {
        std::string text;
        std::string failure;
        try {
            translator(status, language, ExpertImplementation::kTranslationFlags, text);
        } catch (const kzerr::ExceptionBase& error) {
            text.clear();
            failure = translationFailure(error.status());
        } catch (const std::exception&) {
            text.clear();
        }
        if (text.empty()) {
            text = plainMessage(status);
            if (!failure.empty()) {
                text += " (no description: " + failure + ")";
            }
        } else if (kzjsonconfig::statusHasComment(status)) {
            // The plug-in's translator gives the code's text only: details written for people
            // (which file, entry or member failed) follow it.
            text += kzjsonconfig::statusSummary(status);
        }
        message.swap(text);
    } catch (const std::exception&) {
        // Not even the plain text fits in memory: the message stays as it was.
    }
}

// Only inside a catch handler: a status exception's HRESULT and message; any other exception
// leaves the call.
HRESULT translateStatusInFlight(const ExpertImplementation::StatusTranslator& translator,
                                int32_t language, std::string* message) {
    try {
        throw;
    } catch (kzerr::ExceptionBase& error) {
        kzerr::Status& status = error.status();
        // Mapped first, so that a message that cannot be made does not change what the
        // service is told.
        const HRESULT result = hresultOfStatusCode(status.code);
        kzerr::beginTranslatorErrorData(kzerr::kSwitchTranslator, status)
            .addUsageInt32(kReportedByDriverUsage, status.code);
        if (message != nullptr) {
            describe(translator, language, status, *message);
        }
        return result;
    }
}

// A new transaction over the configuration file, the reported devices and the providers; the
// iterator must outlive it.
class Transaction {
public:
    Transaction(kzjsonconfig::LockableFile* file,
                const kzjsonconfig::DeviceIteratorFactoryInterface& iterators,
                kzjsonconfig::AttributeProviderInterface* provider)
        : iterator_(iterators.createIterator()),
          configuration_(file, iterator_.get(), provider, nullptr) {}

    kzjsonconfig::ConfigurationData& data() { return configuration_.data(); }
    void commit() { configuration_.commit(); }

private:
    std::unique_ptr<kzjsonconfig::DeviceIteratorInterface> iterator_;
    kzjsonconfig::Configuration configuration_;
};

}  // namespace

std::string tokenOfItemName(const std::string& name) {
    std::string token = name;
    if (token.compare(0, 4, "PCI:") == 0 || token.compare(0, 4, "USB:") == 0) {
        if (const size_t dash = token.find('-'); dash != std::string::npos) {
            token[dash] = '/';
        }
    }
    return token;
}

ExpertImplementation::ExpertImplementation(
    sysapix::ItemCacheInterface* itemCache,
    kzjsonconfig::SynchronizedConfigurationInterface* configuration,
    kzjsonconfig::LockableFile* configurationFile,
    kzjsonconfig::DeviceIteratorFactoryInterface* deviceIteratorFactory,
    kzjsonconfig::AttributeProviderInterface* attributeProvider,
    kzjsonconfig::PolicyInterface* policy, CreateNewItemInterface* creationChain,
    StatusTranslator translator)
    : itemCache_(itemCache),
      configuration_(configuration),
      configurationFile_(configurationFile),
      deviceIteratorFactory_(deviceIteratorFactory),
      attributeProvider_(attributeProvider),
      policy_(policy),
      creationChain_(creationChain),
      translator_(translator ? std::move(translator)
                             : StatusTranslator(&translateWithProcessTranslators)) {}

ExpertImplementation::~ExpertImplementation() = default;

void ExpertImplementation::setLocale(uint32_t lcid) {
    const int32_t language = messageLanguageOfLcid(lcid);
    if (language >= 0) {
        language_.store(language, std::memory_order_relaxed);
    }
}

std::string ExpertImplementation::createNewItem(const sysapix::PropertyBagHandle& request,
                                                std::set<uint32_t>& used, bool validateOnly,
                                                std::string* /*message*/) {
    kzjsonlh::cJSONHolder persisted(kzjsonlh::createObject());
    kzjsonlh::cJSONHolder volatileSection(kzjsonlh::createObject());
    const std::string token = newRandomToken();

    Transaction transaction(configurationFile_, *deviceIteratorFactory_, attributeProvider_);
    creationChain_->create(request, transaction.data(), used, persisted.get());
    attributeProvider_->provide(nullptr, transaction.data(), persisted.get(),
                                volatileSection.get());
    // The reason of a refusal is not the service's business: any refusal is a bad value.
    if (!policy_->canAdd(token.c_str(), persisted.get(), volatileSection.get(),
                         transaction.data())) {
        throw sysapix::ValidationValueException(SYSAPIX_SOURCE_LOCATION());
    }
    if (validateOnly) {
        return std::string();
    }

    transaction.data().addDeviceEntry(token.c_str(), persisted.release(),
                                      volatileSection.release());
    transaction.commit();
    configuration_->update(transaction.data());
    const std::string name = displayName(token);
    itemCache_->addItem(name);
    return name;
}

void ExpertImplementation::deleteItem(const std::string& itemName, int32_t mode, bool* outFlag,
                                      std::string* /*message*/) {
    const std::string token = tokenOfItemName(itemName);
    {
        Transaction transaction(configurationFile_, *deviceIteratorFactory_, attributeProvider_);
        policy_->checkCanRemove(*transaction.data().getDeviceEntry(token.c_str()));
        transaction.data().removeDeviceEntry(token.c_str());
        // A missing or unremovable entry is reported before a bad mode.
        if (mode < -1 || mode > 2) {
            throw sysapix::InvalidModeException(SYSAPIX_SOURCE_LOCATION());
        }
        if (mode != -1) {
            transaction.commit();
            configuration_->update(transaction.data());
            itemCache_->removeItem(itemName);
        }
    }
    if (outFlag != nullptr) {
        *outFlag = false;
    }
}

HRESULT ExpertImplementation::translateCurrentException(std::string* message) {
    return translateStatusInFlight(translator_, language(), message);
}

HRESULT translateCurrentStatusException(uint32_t lcid, std::string* message) {
    const int32_t language = messageLanguageOfLcid(lcid);
    return translateStatusInFlight(&translateWithProcessTranslators, language >= 0 ? language : 0,
                                   message);
}

}  // namespace kzjsonconfig_sae
