#include "kzjsonconfig/Configuration.h"

#include <strings.h>

#include <exception>
#include <new>
#include <string>

#include "errors/ErrorDetails.h"
#include "errors/Exception.h"
#include "kzjsonconfig/AttributeProviderInterface.h"
#include "kzjsonconfig/ConfigurationErrors.h"
#include "kzjsonconfig/ConfigurationKeys.h"
#include "kzjsonconfig/DeviceIteratorInterface.h"
#include "kzjsonconfig/FileVersion.h"
#include "kzjsonconfig/LockableFile.h"
#include "kzjsonconfig/StatusSummary.h"
#include "kzjsonconfig/UpdateableInterface.h"
#include "kzjsonlh/JsonDocument.h"
#include "kzjsonlh/JsonAccess.h"
#include "kzjsonlh/JsonEquals.h"
#include "kzjsonlh/cJSONHolder.h"
#include "kzvold/Kzsdbg.h"

namespace kzjsonconfig {

namespace {

constexpr int32_t kFatalErrorLevel = 0x4000;

// Member names of the file are matched as cJSON matches them, ignoring ASCII case.
bool isKnownMember(const char* name) {
    return ::strcasecmp(name, keys::version) == 0 ||
           ::strcasecmp(name, keys::oldest_compatible_version) == 0 ||
           ::strcasecmp(name, keys::devices) == 0;
}

void replaceMember(cJSON* object, const char* name, const cJSON* value) {
    kzjsonlh::cJSONHolder copy(kzjsonlh::duplicate(value));
    if (!cJSON_ReplaceItemInObjectCaseSensitive(object, name, copy.get())) {
        throw std::bad_alloc();
    }
    copy.release();
}

// A status failure in one short line (a debug line holds 511 characters, fewer than the
// details): code, error constant and what the details say. Anything else: its what().
std::string logText(const std::exception& error) {
    const auto* failure = dynamic_cast<const kzerr::ExceptionBase*>(&error);
    if (failure == nullptr) {
        return error.what();
    }
    std::string text = std::to_string(failure->status().code);
    const kzjsonlh::cJSONHolder details(
        failure->status().json != nullptr ? cJSON_Parse(failure->status().json) : nullptr);
    if (const char* constant =
            cJSON_GetStringValue(cJSON_GetObjectItem(details.get(), "error_constant"))) {
        text += std::string(" ") + constant;
    }
    return text + statusSummary(failure->status());
}

// A failure while an entry is filled names the entry and the file, so that whoever reads the
// message or the log can find what to mend.
void provide(AttributeProviderInterface* provider, DeviceIteratorInterface* device,
             ConfigurationData& data, cJSON* persisted, cJSON* volatileSection,
             const std::string& token, const std::string& path) {
    if (provider == nullptr) {
        return;
    }
    try {
        provider->provide(device, data, persisted, volatileSection);
    } catch (kzerr::ExceptionBase& error) {
        const std::string comment = "In the device entry \"" + token + "\".";
        kzerr::beginTranslatorErrorData(kzerr::kSwitchTranslator, error.status())
            .addComment(comment.c_str())
            .addUsageString("kUsageTypeFilePath", path);
        throw;
    }
}

}  // namespace

Configuration::Configuration(LockableFile* file, DeviceIteratorInterface* iterator,
                             AttributeProviderInterface* provider, UpdateableInterface* listener)
    : file_(file), listener_(listener) {
    file_->lock();
    try {
        try {
            load(iterator, provider);
        } catch (const std::exception& error) {
            KZSDBG_PRINT(kFatalErrorLevel, "Fatal configuration error! %s",
                         logText(error).c_str());
            throw;
        }
    } catch (...) {
        file_->unlock();
        throw;
    }
}

Configuration::~Configuration() {
    fileCopy_.reset();
    file_->unlock();
}

void Configuration::load(DeviceIteratorInterface* iterator, AttributeProviderInterface* provider) {
    std::string text;
    file_->readAll(text);

    kzjsonlh::cJSONHolder parsed;
    cJSON* root = data_.persistedRoot();
    const cJSON* stored = nullptr;
    if (!text.empty()) {
        parsed.reset(kzjsonlh::parse(text));
        const FileVersion version = checkFileVersion(parsed.get());
        fileVersion_ = version.version;
        servedOnly_ = isNewerFormat(version);
        stored = kzjsonlh::getObjectItem(parsed.get(), keys::devices);
        kzjsonlh::requireObject(stored);
        if (servedOnly_) {
            replaceMember(root, keys::version,
                          kzjsonlh::getObjectItem(parsed.get(), keys::version));
            replaceMember(root, keys::oldest_compatible_version,
                          kzjsonlh::getObjectItem(parsed.get(), keys::oldest_compatible_version));
        }
        // What newer software stored beside the known members survives every rewrite.
        const cJSON* member = nullptr;
        cJSON_ArrayForEach(member, parsed.get()) {
            if (!isKnownMember(member->string)) {
                kzjsonlh::addItemToObject(root, member->string, kzjsonlh::duplicate(member));
            }
        }
        fileCopy_.reset(kzjsonlh::duplicate(parsed.get()));
    }

    const cJSON* device = nullptr;
    cJSON_ArrayForEach(device, stored) {
        kzjsonlh::cJSONHolder persisted(kzjsonlh::duplicate(device));
        kzjsonlh::cJSONHolder volatileSection(kzjsonlh::createObject());
        provide(provider, nullptr, data_, persisted.get(), volatileSection.get(), device->string,
                file_->path());
        data_.addDeviceEntry(device->string, persisted.release(), volatileSection.release());
    }

    for (; !iterator->atEnd(); iterator->next()) {
        const std::string token = iterator->persistentToken();
        const DeviceEntry* known = data_.findDeviceEntry(token.c_str());
        // A reported device starts again from what the file stored, not from what the provider
        // made of it without the device.
        const cJSON* storedSection =
            known != nullptr ? cJSON_GetObjectItemCaseSensitive(stored, token.c_str()) : nullptr;
        if (known != nullptr && storedSection == nullptr) {
            storedSection = known->get(kPersistentStorage);
        }
        kzjsonlh::cJSONHolder persisted(storedSection != nullptr
                                            ? kzjsonlh::duplicate(storedSection)
                                            : kzjsonlh::createObject());
        kzjsonlh::cJSONHolder volatileSection(kzjsonlh::createObject());
        provide(provider, iterator, data_, persisted.get(), volatileSection.get(), token,
                file_->path());
        if (known != nullptr) {
            data_.removeDeviceEntry(token.c_str());
        }
        data_.addDeviceEntry(token.c_str(), persisted.release(), volatileSection.release());
    }

    if (servedOnly_) {
        fileCopy_.reset(kzjsonlh::duplicate(root));
    } else {
        commit();
    }
}

void Configuration::commit() {
    const cJSON* root = data_.persistedRoot();
    if (fileCopy_.get() != nullptr && kzjsonlh::equals(fileCopy_.get(), root)) {
        return;
    }
    if (servedOnly_) {
        raiseFileTooNewForSoftware(fileVersion_);
    }
    const std::string text = kzjsonlh::print(root);
    file_->writeAll(text.data(), text.data() + text.size());
    fileCopy_.reset(kzjsonlh::duplicate(root));
    if (listener_ != nullptr) {
        listener_->update(data_);
    }
}

}  // namespace kzjsonconfig
