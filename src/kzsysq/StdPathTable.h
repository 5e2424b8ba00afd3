#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "errors/Status.h"
#include "kzhtl/err/Allocator.h"

namespace kzsysq {

// get_relocated_dir(key, buffer, size) of the relocation library: > 0 the buffer holds the
// relocated directory, 0 keep the default, < 0 failure.
using RelocationFunction = int32_t (*)(const char* key, char* buffer, int32_t size);

inline constexpr char kRelocationLibrary[] = "libkzrelocations.so.0";
inline constexpr char kRelocationSymbol[] = "get_relocated_dir";
inline constexpr int32_t kRelocationBufferSize = 255;

struct StdPathEntry {
    kzhtl::err::String key;
    kzhtl::err::String defaultValue;  // kept for reference
    kzhtl::err::String current;       // what lookups return
};

// The standard directories of the process, built once: built-in defaults, moved by the
// optional relocation library, which is loaded only while the table is built.
class StdPathTable {
public:
    static constexpr size_t kKeyCount = 19;
    struct Default {
        const char* key;
        const char* value;
    };
    static const Default kDefaults[kKeyCount];

    // Builds the table on the first call of the process; every call merges the status of that
    // build into the given status, so a failure of the build reaches every caller.
    static const StdPathTable& instance(kzerr::Status& status);
    // instance() with a local status whose result is dropped.
    static void instanceNoThrow();

    // out = the current value of the key (exact match). Nothing when the status holds an
    // error; -52008 when the key is not in the table.
    void lookup(const char* key, std::string& out, kzerr::Status& status) const;

    StdPathTable() = default;
    StdPathTable(const StdPathTable&) = delete;
    StdPathTable& operator=(const StdPathTable&) = delete;
    ~StdPathTable();

    // Adds the defaults, then relocates them when the relocation library offers its function.
    void build(kzerr::Status& status);

private:
    StdPathEntry* find(const char* key) const;
    bool append(const char* key, const char* defaultValue, const char* current,
                kzerr::Status& status);
    void relocate(const char* key, kzerr::Status& status);

    RelocationFunction relocation_ = nullptr;  // set only while the table is built
    StdPathEntry* entries_ = nullptr;
    size_t count_ = 0;
    size_t capacity_ = 0;
};

}  // namespace kzsysq
