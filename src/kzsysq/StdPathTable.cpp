/*
 * Builds the process-wide table of standard directories once. Each built-in default is appended
 * first. If the relocation library and its symbol load, every default key is then offered to the
 * relocation function, and a usable answer replaces that entry's current value. Entries live in a
 * block grown by hand through the error-aware allocator. A status record is passed through every
 * step, so an error stops any later append and lookup.
 */
#include "kzsysq/StdPathTable.h"

#include <dlfcn.h>

#include <cstring>
#include <new>
#include <utility>

#include "kzdynlib/DynamicLibrary.h"
#include "kzsysq/InstallDirs.h"
#include "kzsysq/StatusBridge.h"
#include "kzvold/Memory.h"
#include "kzvold/StatusCodes.h"

namespace kzsysq {
namespace {

// Capacity grows by half, but at least to 8: 0 → 8 → 12 → 18 → 27, so the 19 defaults end in a
// block of 27.
constexpr size_t kMinimumGrowth = 8;

// The answer of the relocation library is used only when it is a NUL-terminated absolute path
// inside the buffer; anything else is a failure of the library.
bool usableDirectory(const char* buffer) {
    // memchr is bounded by the buffer size, so an unterminated answer is never read past its end.
    return std::memchr(buffer, '\0', kRelocationBufferSize) != nullptr && buffer[0] == '/';
}

// The table and the status of its build, made once per process.
struct BuiltTable {
    kzerr::Status status;
    StdPathTable table;

    BuiltTable() { table.build(status); }
    BuiltTable(const BuiltTable&) = delete;
    BuiltTable& operator=(const BuiltTable&) = delete;
    ~BuiltTable() { status.release(); }
};

}  // namespace

const StdPathTable::Default StdPathTable::kDefaults[kKeyCount] = {
    {"prefixdir", "/usr"},
    {"execprefixdir", "/usr"},
    {"bindir", "/usr/bin"},
    {"sbindir", "/usr/sbin"},
    {"libdir", "/usr/lib"},
    {"lib32dir", "/usr/lib"},
    {"lib64dir", "/usr/lib64"},
    {"nativelibdir", "/usr/lib64"},
    {"multiarchlibdir", "/usr/lib/x86_64-linux-gnu"},
    {"libexecdir", "/usr/libexec"},
    {"sharedstatedir", "/var/lib"},
    // Where this build installs its data, so the installed library finds the data beside it.
    {"datarootdir", kInstalledDataRootDir},
    {"datadir", kInstalledDataDir},
    {"sysconfdir", "/etc"},
    {"localstatedir", "/var"},
    {"runstatedir", "/var/run"},
    {"includedir", "/usr/include"},
    {"docdir", "/usr/share/doc"},
    {"initddir", "/etc/init.d"},
};

const StdPathTable& StdPathTable::instance(kzerr::Status& status) {
    // A function-local static is initialized once even under concurrent first calls, so the build
    // runs a single time per process.
    static BuiltTable built;
    // Merging rather than assigning keeps an error the caller's status already holds.
    status.merge(built.status);
    return built.table;
}

void StdPathTable::instanceNoThrow() {
    kzerr::Status status;
    instance(status);
    status.release();
}

StdPathTable::~StdPathTable() {
    for (size_t i = 0; i < count_; ++i) {
        // Only the first count_ slots hold constructed entries; the rest of the block is raw
        // memory.
        entries_[i].~StdPathEntry();
    }
    kzhtl::err::Allocator::release(reinterpret_cast<char*>(entries_));
}

void StdPathTable::build(kzerr::Status& status) {
    for (const Default& entry : kDefaults) {
        // Each key starts with its default as its current value.
        append(entry.key, entry.value, entry.value, status);
    }

    // A missing library or symbol is no error of the table: the defaults stay.
    kzerr::Status loadStatus;
    kzdynlib::Library library(kRelocationLibrary, RTLD_NOW | RTLD_GLOBAL, loadStatus);
    relocation_ =
        reinterpret_cast<RelocationFunction>(library.symbol(kRelocationSymbol, loadStatus));
    if (relocation_ != nullptr) {
        for (const Default& entry : kDefaults) {
            relocate(entry.key, status);
        }
    }
    // The pointer is cleared before the library is unloaded, so no pointer into it outlives the
    // build.
    relocation_ = nullptr;
    library.unload();
    loadStatus.release();
}

void StdPathTable::lookup(const char* key, std::string& out, kzerr::Status& status) const {
    if (status.isError()) {
        return;
    }
    const StdPathEntry* entry = find(key);
    if (entry == nullptr) {
        status.setCode(static_cast<int32_t>(nKZVOLDS100::kzvolderr_osFault));
        return;
    }
    out.assign(entry->current.c_str(), entry->current.size());
}

StdPathEntry* StdPathTable::find(const char* key) const {
    const size_t length = key != nullptr ? std::strlen(key) : 0;
    for (size_t i = 0; i < count_; ++i) {
        const kzhtl::err::String& candidate = entries_[i].key;
        if (candidate.size() == length && std::memcmp(candidate.c_str(), key, length) == 0) {
            return &entries_[i];
        }
    }
    return nullptr;
}

bool StdPathTable::append(const char* key, const char* defaultValue, const char* current,
                          kzerr::Status& status) {
    if (status.isError()) {
        return false;
    }
    if (count_ == capacity_) {
        const size_t grown = capacity_ + capacity_ / 2;
        const size_t newCapacity = grown > kMinimumGrowth ? grown : kMinimumGrowth;
        char* block = kzhtl::err::Allocator::allocate(newCapacity * sizeof(StdPathEntry), status);
        if (block == nullptr) {
            return false;
        }
        StdPathEntry* moved = reinterpret_cast<StdPathEntry*>(block);
        // Entries are move-constructed into the new block, and the old ones are destroyed before
        // the old block is released.
        for (size_t i = 0; i < count_; ++i) {
            new (&moved[i]) StdPathEntry(std::move(entries_[i]));
            entries_[i].~StdPathEntry();
        }
        kzhtl::err::Allocator::release(reinterpret_cast<char*>(entries_));
        entries_ = moved;
        capacity_ = newCapacity;
    }
    // The entry is constructed and counted before its strings are assigned, so the destructor also
    // cleans up an entry whose assignment failed.
    StdPathEntry* entry = new (&entries_[count_]) StdPathEntry;
    ++count_;
    entry->key.assign(key, status);
    entry->defaultValue.assign(defaultValue, status);
    entry->current.assign(current, status);
    return !status.isError();
}

void StdPathTable::relocate(const char* key, kzerr::Status& status) {
    nKZVOLDS100::tStatus platform;
    // The platform allocation sees the status's current state, and its outcome is copied back
    // before the buffer is checked.
    seedPlatformStatus(status, platform);
    char* buffer =
        static_cast<char*>(nKZVOLD000::allocateArrayWithStatus(kRelocationBufferSize, platform));
    copyBackPlatformStatus(platform, status);
    if (buffer == nullptr) {
        return;
    }
    std::memset(buffer, 0, kRelocationBufferSize);
    const int32_t result = relocation_(key, buffer, kRelocationBufferSize);
    // A result < 0, or a result > 0 whose answer is not a terminated absolute path, marks the
    // relocation as failed; a result of 0 keeps the default.
    if (result < 0 || (result > 0 && !usableDirectory(buffer))) {
        status.setCode(static_cast<int32_t>(nKZVOLDS100::kzvolderr_resourceNotFound));
    } else if (result > 0) {
        StdPathEntry* entry = find(key);
        // A key already in the table keeps its defaultValue and changes only current; a key not
        // yet present is appended with the answer as both values.
        if (entry != nullptr) {
            entry->current.assign(buffer, status);
        } else {
            append(key, buffer, buffer, status);
        }
    }
    nKZVOLD000::releaseArrayWithStatus(buffer, platform);
}

}  // namespace kzsysq
