#pragma once

#include <cstdint>
#include <cstring>
#include <exception>
#include <utility>
#include <vector>

#include "atut/RecursiveMutex.h"
#include "kzRegiTools/StatusCodes.h"
#include "kzRegiTools/Version.h"
#include "kzhtl/vold/Allocator.h"
#include "kzvold/tStatus.h"

namespace kzregitools {

// Bytes of one slot that copyNames writes: up to 63 characters and the terminating zero.
inline constexpr uint64_t kNameSlotSize = 64;
// Separates the requested version from the object's name in a lookup: map_Ver1.0.0d1.
inline constexpr char kVersionSeparator[] = "_Ver";

// A table of named registrations in the order they were added. Names need not be unique (a
// lookup finds the first) and are compared byte for byte. The table owns its names, never the
// registrations. It has no lock: registration, removal and lookup on one table must not
// overlap. Every operation that takes a status does nothing when it already holds an error.
template <class RegistrationT>
class DispatcherBase {
public:
    DispatcherBase() = default;
    virtual ~DispatcherBase() = default;

    DispatcherBase(const DispatcherBase&) = delete;
    DispatcherBase& operator=(const DispatcherBase&) = delete;

    virtual void add(const char* name, RegistrationT* registration, nKZVOLDS100::tStatus& status);
    // Takes the first entry of that name out and hands back its registration.
    virtual RegistrationT* remove(const char* name, nKZVOLDS100::tStatus& status);
    // As remove, without a status: null for a null or absent name.
    virtual RegistrationT* take(const char* name);
    // nameWithVersion is a name, optionally followed by "_Ver" and a version text. On success
    // or a warning, out (and *outLock when outLock is given) receive the registration found.
    virtual void find(const char* nameWithVersion, RegistrationT*& out,
                      nKZVOLDS100::tStatus& status, atut::RecursiveMutex** outLock = nullptr);
    virtual uint64_t getCount() const { return entries_.size(); }
    // Writes each name into its own kNameSlotSize-byte slot, cut to 63 characters; the buffer
    // holds kNameSlotSize * getCount() bytes.
    virtual void copyNames(char* buffer, nKZVOLDS100::tStatus& status) const;
    // Size of the text getNames builds, terminating zero included.
    virtual uint64_t getNamesLength() const;
    // The names joined by tabs.
    virtual void getNames(kzhtl::vold::String& names, nKZVOLDS100::tStatus& status) const;

protected:
    // Takes the first entry out, whatever its name; null when the table is empty.
    RegistrationT* takeFirst();
    // Takes the first entry of that name out; false when there is none.
    bool detach(const char* name, RegistrationT*& registration);

private:
    struct Entry {
        kzhtl::vold::String name;
        RegistrationT* registration;
    };

    const Entry* findEntry(const char* name, uint64_t length) const;

    std::vector<Entry> entries_;
};

template <class RegistrationT>
void DispatcherBase<RegistrationT>::add(const char* name, RegistrationT* registration,
                                        nKZVOLDS100::tStatus& status) {
    if (status.isError()) {
        return;
    }
    if (name == nullptr) {
        KZVOLD_SET_STATUS(status, kNullPointer);
        return;
    }
    Entry entry{kzhtl::vold::String(name, status), registration};
    if (status.isError()) {
        return;
    }
    try {
        entries_.push_back(std::move(entry));
    } catch (const std::exception&) {
        KZVOLD_SET_STATUS(status, nKZVOLDS100::kzvolderr_memoryFull);
    }
}

template <class RegistrationT>
RegistrationT* DispatcherBase<RegistrationT>::remove(const char* name,
                                                     nKZVOLDS100::tStatus& status) {
    if (status.isError()) {
        return nullptr;
    }
    if (name == nullptr) {
        KZVOLD_SET_STATUS(status, kNullPointer);
        return nullptr;
    }
    RegistrationT* registration = nullptr;
    if (!detach(name, registration)) {
        KZVOLD_SET_STATUS(status, kNameNotRegistered);
    }
    return registration;
}

template <class RegistrationT>
RegistrationT* DispatcherBase<RegistrationT>::take(const char* name) {
    RegistrationT* registration = nullptr;
    if (name != nullptr) {
        detach(name, registration);
    }
    return registration;
}

template <class RegistrationT>
void DispatcherBase<RegistrationT>::find(const char* nameWithVersion, RegistrationT*& out,
                                         nKZVOLDS100::tStatus& status,
                                         atut::RecursiveMutex** outLock) {
    if (status.isError()) {
        return;
    }
    if (nameWithVersion == nullptr) {
        KZVOLD_SET_STATUS(status, kNullPointer);
        return;
    }
    // The first "_Ver" splits, even when it belongs to the object's own name.
    const char* separator = std::strstr(nameWithVersion, kVersionSeparator);
    Version requested = kNullVersion;
    uint64_t nameLength = std::strlen(nameWithVersion);
    if (separator != nullptr) {
        nameLength = static_cast<uint64_t>(separator - nameWithVersion);
        Version::parse(requested, separator + sizeof kVersionSeparator - 1, status);
        if (status.isError()) {
            return;
        }
    }
    const Entry* entry = findEntry(nameWithVersion, nameLength);
    if (entry == nullptr) {
        KZVOLD_SET_STATUS(status, kNameNotRegistered);
        return;
    }
    entry->registration->checkVersion(requested, status);
    if (status.isError()) {
        return;
    }
    out = entry->registration;
    if (outLock != nullptr) {
        *outLock = &entry->registration->lock();
    }
}

template <class RegistrationT>
void DispatcherBase<RegistrationT>::copyNames(char* buffer, nKZVOLDS100::tStatus& status) const {
    if (status.isError()) {
        return;
    }
    if (buffer == nullptr) {
        KZVOLD_SET_STATUS(status, kNullPointer);
        return;
    }
    char* slot = buffer;
    for (const Entry& entry : entries_) {
        const uint64_t length =
            entry.name.size() < kNameSlotSize - 1 ? entry.name.size() : kNameSlotSize - 1;
        std::memcpy(slot, entry.name.c_str(), length);
        slot[length] = '\0';
        slot += kNameSlotSize;
    }
}

template <class RegistrationT>
uint64_t DispatcherBase<RegistrationT>::getNamesLength() const {
    uint64_t length = 1;  // the terminating zero
    for (const Entry& entry : entries_) {
        length += entry.name.size();
    }
    return entries_.empty() ? length : length + entries_.size() - 1;
}

template <class RegistrationT>
void DispatcherBase<RegistrationT>::getNames(kzhtl::vold::String& names,
                                             nKZVOLDS100::tStatus& status) const {
    if (status.isError()) {
        return;
    }
    names.clear();
    for (const Entry& entry : entries_) {
        if (!names.empty()) {
            names.append("\t", 1, status);
        }
        names.append(entry.name.c_str(), entry.name.size(), status);
    }
}

template <class RegistrationT>
RegistrationT* DispatcherBase<RegistrationT>::takeFirst() {
    if (entries_.empty()) {
        return nullptr;
    }
    RegistrationT* registration = entries_.front().registration;
    entries_.erase(entries_.begin());
    return registration;
}

template <class RegistrationT>
bool DispatcherBase<RegistrationT>::detach(const char* name, RegistrationT*& registration) {
    const Entry* entry = findEntry(name, std::strlen(name));
    if (entry == nullptr) {
        return false;
    }
    registration = entry->registration;
    entries_.erase(entries_.begin() + (entry - entries_.data()));
    return true;
}

template <class RegistrationT>
auto DispatcherBase<RegistrationT>::findEntry(const char* name, uint64_t length) const
    -> const Entry* {
    for (const Entry& entry : entries_) {
        if (entry.name.size() == length && std::memcmp(entry.name.c_str(), name, length) == 0) {
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace kzregitools
