/*
 * Runs a locked transaction on the JSON configuration file. The constructor locks the file. load
 * then parses and checks the text, keeps unknown top-level members and sets unservable entries
 * aside. It fills entries from the file and then from the iterator through the provider, and
 * finally either commits or only records what was served. commit rebuilds the whole document with
 * the set-aside entries in place and writes only when that differs from fileCopy_. It refuses to
 * write a newer-format file or one holding an entry with a NUL. The destructor unlocks without
 * writing.
 */
#include "kzjsonconfig/Configuration.h"

#include <strings.h>

#include <exception>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "errors/Exception.h"
#include "kzjsonconfig/AttributeProviderInterface.h"
#include "kzjsonconfig/ConfigurationErrors.h"
#include "kzjsonconfig/ConfigurationKeys.h"
#include "kzjsonconfig/ConfigurationText.h"
#include "kzjsonconfig/DeviceIteratorInterface.h"
#include "kzjsonconfig/FileVersion.h"
#include "kzjsonconfig/LockableFile.h"
#include "kzjsonconfig/StatusSummary.h"
#include "kzjsonconfig/UnservableEntries.h"
#include "kzjsonconfig/UpdateableInterface.h"
#include "kzjsonlh/JsonAccess.h"
#include "kzjsonlh/JsonDocument.h"
#include "kzjsonlh/JsonEquals.h"
#include "kzjsonlh/JsonErrors.h"
#include "kzjsonlh/cJSONHolder.h"
#include "kzvold/Kzsdbg.h"

namespace kzjsonconfig {

namespace {

constexpr int32_t kFatalErrorLevel = 0x4000;
constexpr int32_t kUnservableEntryLevel = 0x4000;

// Member names of the file are matched as cJSON matches them, ignoring ASCII case.
bool isKnownMember(const char* name) {
    // strcasecmp ignores only ASCII case, so a member "VERSION" counts as known and is not copied
    // as an extra member.
    return ::strcasecmp(name, keys::version) == 0 ||
           ::strcasecmp(name, keys::oldest_compatible_version) == 0 ||
           ::strcasecmp(name, keys::devices) == 0;
}

void replaceMember(cJSON* object, const char* name, const cJSON* value) {
    kzjsonlh::cJSONHolder copy(kzjsonlh::duplicate(value));
    // The copy stays in the holder until cJSON takes it. A false return is raised as bad_alloc,
    // and the holder frees the copy. Replacing, rather than adding, keeps a single member of each
    // name.
    if (!cJSON_ReplaceItemInObjectCaseSensitive(object, name, copy.get())) {
        throw std::bad_alloc();
    }
    copy.release();
}

// A status failure in one short line (a debug line holds 511 characters, fewer than the
// details): code, error constant and what the details say. Anything else: its what().
std::string logText(const std::exception& error) {
    // Only status-carrying exceptions get the short form: the code, a space and the error constant
    // when the details name one, then the summary.
    const auto* failure = dynamic_cast<const kzerr::ExceptionBase*>(&error);
    if (failure == nullptr) {
        return error.what();
    }
    std::string text = std::to_string(failure->status().code);
    // When the status has no JSON or the JSON does not parse, the holder stays empty and the
    // constant lookup finds nothing.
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
template <typename Body>
void inEntry(const std::string& token, const std::string& path, Body body, const char* what = ".") {
    // The exception is rethrown unchanged after its status gets the comment and the path, so
    // callers still see the original type and code.
    try {
        body();
    } catch (kzerr::ExceptionBase& error) {
        const std::string comment = "In the device entry \"" + token + "\"" + what;
        nameConfigurationFile(error.status(), comment.c_str(), path);
        throw;
    }
}

void provide(AttributeProviderInterface* provider, DeviceIteratorInterface* device,
             ConfigurationData& data, cJSON* persisted, cJSON* volatileSection,
             const std::string& token, const std::string& path) {
    // A null provider leaves both sections as they were made: the stored copy and an empty
    // volatile object.
    if (provider != nullptr) {
        inEntry(token, path, [&] { provider->provide(device, data, persisted, volatileSection); });
    }
}

bool explainsItself(const kzerr::Status& status) {
    // Version conflicts, and failures that already carry a comment, say what is wrong themselves,
    // so inFile adds only the path to them.
    return statusHasComment(status) || status.code == kzpql::kErrorSoftwareTooNewForFile ||
           status.code == kzpql::kErrorFileTooNewForSoftware;
}

// The checks of the file as a whole: a failure names the file, and what is wrong with it
// when the failure itself does not say.
template <typename Body>
void inFile(const std::string& path, const char* comment, Body body) {
    try {
        body();
    } catch (kzerr::ExceptionBase& error) {
        nameConfigurationFile(error.status(), explainsItself(error.status()) ? nullptr : comment,
                              path);
        throw;
    }
}

// This is raised from commit, not from load, so a file holding such an entry is still read and
// served.
[[noreturn]] void raiseUnwritableEntry(const std::string& name, const std::string& path) {
    kzerr::ErrorBuilder error(kzjsonlh::kInvalidJsonCode,
                              KZ_ERROR_LOCATION(kzjsonlh::kInvalidJsonConstant));
    const std::string comment = "The device entry \"" + name +
                                "\" holds a NUL character, which this software cannot write back "
                                "unchanged: the configuration is read but not changed until the "
                                "entry is mended.";
    error.data().addComment(comment.c_str()).addUsageString("kUsageTypeFilePath", path);
    error.raise();
}

}  // namespace

Configuration::Configuration(LockableFile* file, DeviceIteratorInterface* iterator,
                             AttributeProviderInterface* provider, UpdateableInterface* listener)
    : file_(file), listener_(listener) {
    // The lock is held from before the read until destruction, so the load and all later use of
    // data() see no concurrent writer. A failing load releases the lock here before rethrowing,
    // because the destructor never runs for an object whose constructor threw.
    file_->lock();
    try {
        try {
            load(iterator, provider);
        } catch (const std::exception& error) {
            // Standard exceptions are logged here and still propagate; any other exception passes
            // to the outer catch without a log line.
            KZSDBG_PRINT(kFatalErrorLevel, "Fatal configuration error! %s", logText(error).c_str());
            throw;
        }
    } catch (...) {
        file_->unlock();
        throw;
    }
}

Configuration::~Configuration() {
    // The copy of the file is dropped before unlocking; nothing is committed here.
    fileCopy_.reset();
    file_->unlock();
}

void Configuration::load(DeviceIteratorInterface* iterator, AttributeProviderInterface* provider) {
    std::string text;
    file_->readAll(text);
    const std::string& path = file_->path();

    kzjsonlh::cJSONHolder parsed;
    cJSON* root = data_.persistedRoot();
    const cJSON* stored = nullptr;
    std::vector<UnservableEntry> unservable;
    // An empty file loads as a new document. stored stays null, so no entry is read, and fileCopy_
    // stays empty, so the load's commit writes the file.
    if (!text.empty()) {
        inFile(path, "The top level of the file is not a JSON object.", [&] {
            parsed.reset(parseConfigurationText(text));
            kzjsonlh::requireObject(parsed.get());
        });
        inFile(path, "The member \"version\" of the file is missing, or a version is not a number.",
               [&] {
                   const FileVersion version = checkFileVersion(parsed.get());
                   fileVersion_ = version.version;
                   servedOnly_ = isNewerFormat(version);
               });
        inFile(path, "The member \"devices\" of the file is missing or not an object.", [&] {
            stored = kzjsonlh::getObjectItem(parsed.get(), keys::devices);
            kzjsonlh::requireObject(stored);
        });
        // A served-only root takes the file's version numbers, so the document built from the data
        // matches the file rather than this software's defaults.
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
        unservable = findUnservableEntries(text, stored);
        // fileCopy_ holds the parsed file, so commit can skip a write that would change nothing.
        fileCopy_.reset(kzjsonlh::duplicate(parsed.get()));
    }

    // An entry that no item can carry stays in the file as it is, out of the items: one
    // hand-edited entry must not hide the others.
    auto aside = unservable.begin();
    size_t index = 0;
    const cJSON* device = nullptr;
    cJSON_ArrayForEach(device, stored) {
        // The unservable list is walked in step with the stored members, so it must be ordered by
        // index. index counts every member, whether set aside or not.
        if (aside != unservable.end() && aside->index == index++) {
            KZSDBG_PRINT(kUnservableEntryLevel,
                         "Left the device entry \"%s\" of %s out of the items: %s.",
                         aside->name.c_str(), path.c_str(), aside->reason.c_str());
            // Only the first entry holding a NUL is remembered, for the message that commit
            // raises.
            if (aside->holdsNul && unwritable_.empty()) {
                unwritable_ = aside->name;
            }
            setAside_.emplace_back(aside->index, kzjsonlh::duplicate(device));
            ++aside;
            continue;
        }
        kzjsonlh::cJSONHolder persisted(kzjsonlh::duplicate(device));
        kzjsonlh::cJSONHolder volatileSection(kzjsonlh::createObject());
        // First pass: each stored entry is filled with a null device and then added. A second
        // member with the same token fails in addDeviceEntry, and the failure names that entry.
        provide(provider, nullptr, data_, persisted.get(), volatileSection.get(), device->string,
                path);
        inEntry(
            device->string, path,
            [&] {
                data_.addDeviceEntry(device->string, persisted.release(),
                                     volatileSection.release());
            },
            ": the file holds two entries of this name.");
    }

    // Second pass: each device the iterator reports replaces its entry or creates one.
    for (; !iterator->atEnd(); iterator->next()) {
        const std::string token = iterator->persistentToken();
        // A device whose stored entry was set aside gets no entry, so no entry is served for that
        // token while the stored one stays as it was.
        if (isSetAside(token)) {
            continue;  // served again once its entry is mended
        }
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
        provide(provider, iterator, data_, persisted.get(), volatileSection.get(), token, path);
        // The old entry is removed only after the provider has succeeded on its copy, so a failing
        // provider leaves the entry in place.
        if (known != nullptr) {
            data_.removeDeviceEntry(token.c_str());
        }
        // Because the old member was removed first, the re-added entry moves to the end of
        // "devices".
        data_.addDeviceEntry(token.c_str(), persisted.release(), volatileSection.release());
    }

    // A served-only or unwritable file records the whole document as served, so a later commit
    // that changes nothing returns instead of raising. Any other load writes what it changed.
    if (servedOnly_ || !unwritable_.empty()) {
        fileCopy_.reset(document().release());
    } else {
        commit();
    }
}

bool Configuration::isSetAside(const std::string& token) const {
    for (const auto& entry : setAside_) {
        // Set-aside entries are matched by their exact bytes, and each call scans the whole list.
        if (token == entry.second.get()->string) {
            return true;
        }
    }
    return false;
}

kzjsonlh::cJSONHolder Configuration::document() const {
    // The copy lets "devices" be reordered without touching the data's own members.
    kzjsonlh::cJSONHolder whole(kzjsonlh::duplicate(data_.persistedRoot()));
    cJSON* devices = kzjsonlh::getObjectItem(whole.get(), keys::devices);
    std::vector<kzjsonlh::cJSONHolder> asides;
    asides.reserve(setAside_.size());
    for (const auto& entry : setAside_) {
        asides.emplace_back(kzjsonlh::duplicate(entry.second.get()));
    }
    std::vector<cJSON*> members;
    members.reserve(static_cast<size_t>(cJSON_GetArraySize(devices)));
    // All members are detached into a vector and then re-added in merged order.
    while (devices->child != nullptr) {
        members.push_back(cJSON_DetachItemViaPointer(devices, devices->child));
    }
    // Each set-aside entry goes back to its place in the file, the others keep their order.
    size_t aside = 0;
    size_t member = 0;
    // Merges by position. For example, set-aside positions 0 and 2 with members m0 and m1 give
    // aside, m0, aside, m1. Once the members run out, any remaining asides go at the end.
    for (size_t position = 0; aside < asides.size() || member < members.size(); ++position) {
        if (aside < asides.size() &&
            (setAside_[aside].first == position || member == members.size())) {
            cJSON_AddItemToArray(devices, asides[aside++].release());
        } else {
            cJSON_AddItemToArray(devices, members[member++]);
        }
    }
    return whole;
}

void Configuration::commit() {
    // The document is rebuilt only when entries are set aside; otherwise the persisted root is
    // compared and written directly.
    const kzjsonlh::cJSONHolder whole(setAside_.empty() ? nullptr : document().release());
    const cJSON* root = whole.get() != nullptr ? whole.get() : data_.persistedRoot();
    // An unchanged document returns before the served-only and NUL checks, so committing a served
    // file with no changes does not raise.
    if (fileCopy_.get() != nullptr && kzjsonlh::equals(fileCopy_.get(), root)) {
        return;
    }
    if (servedOnly_) {
        raiseFileTooNewForSoftware(fileVersion_);
    }
    if (!unwritable_.empty()) {
        raiseUnwritableEntry(unwritable_, file_->path());
    }
    // After a write, fileCopy_ holds what was written, so an immediate second commit does nothing;
    // the listener is told only after a write.
    const std::string text = kzjsonlh::print(root);
    file_->writeAll(text.data(), text.data() + text.size());
    fileCopy_.reset(kzjsonlh::duplicate(root));
    if (listener_ != nullptr) {
        listener_->update(data_);
    }
}

}  // namespace kzjsonconfig
