#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "errors/Status.h"
#include "kzvold/StatusCodes.h"

namespace nKZVOLDS100 {

// The fixed-size status record of the platform layer. Operations take it last, do nothing when
// it already holds an error, and record a failure with component, source file and line.
// A record whose size field is below kFullSize is a short record: only size and code are valid.
struct tStatus {
    static constexpr uint64_t kFullSize = 216;
    static constexpr size_t kComponentCapacity = 10;  // 9 characters and the NUL
    static constexpr size_t kFileCapacity = 101;      // 100 characters and the NUL
    static constexpr size_t kExtraWordCount = 10;

    uint64_t structureSize = kFullSize;
    int64_t code = 0;
    char component[kComponentCapacity] = {};
    char file[kFileCapacity] = {};
    uint64_t line = 0;
    uint64_t extra[kExtraWordCount] = {};  // ended by a zero word or by the tenth word

    bool isFull() const { return structureSize >= kFullSize; }
    bool isError() const { return code < 0; }

    // Precedence: success is replaced by anything, a warning only by an error, an error never.
    // Returns whether the code was taken. A null component or file counts as empty.
    bool set(int64_t newCode, const char* componentName, const char* fileName, uint64_t lineNumber);

    // Takes over another record's failure, with its extra words when both records are full.
    bool merge(const tStatus& other);

    // Copies a failed platform status into a status record: the code (low 32 bits) and, when
    // that was taken, "file", "line" and "component" as far as 256 bytes of room allow.
    static void toJson(const tStatus& platform, kzerr::Status& status);

    // Throws kzerr::Exception when the platform status holds an error, unless an exception is
    // already propagating.
    static void throwIfFailed(const tStatus& platform);
};

static_assert(std::is_standard_layout<tStatus>::value, "tStatus crosses library boundaries");
static_assert(sizeof(tStatus) == 216, "tStatus is 216 bytes");
static_assert(offsetof(tStatus, structureSize) == 0, "tStatus layout");
static_assert(offsetof(tStatus, code) == 8, "tStatus layout");
static_assert(offsetof(tStatus, component) == 16, "tStatus layout");
static_assert(offsetof(tStatus, file) == 26, "tStatus layout");
static_assert(offsetof(tStatus, line) == 128, "tStatus layout");
static_assert(offsetof(tStatus, extra) == 136, "tStatus layout");

}  // namespace nKZVOLDS100

// Records a code at the current source line and the component chosen at link time; yields
// whether it was taken.
#define KZVOLD_SET_STATUS(status, newCode) \
    ((status).set((newCode), ::nKZVOLDS100::kComponentName, __FILE__, __LINE__))
