#pragma once

#include <cstdint>

#include "errors/ErrorLocation.h"
#include "errors/JsonText.h"
#include "kzerr_status.h"

namespace kzerr {

// The status record: the public kzerr_Status with its operations. Its grow callback has the C
// type, so a record made by a C caller and one made here call their callbacks alike.
// No operation throws; a failure to enlarge the text is reported by the result.
struct Status : kzerr_Status {
    using GrowCallback = bool (*)(kzerr_Status* self, uint32_t size);

    Status() : kzerr_Status{0, 0, &defaultGrow, nullptr} {}

    // The default buffer manager: 0 frees, otherwise at least 512 bytes, then powers of two.
    static bool defaultGrow(kzerr_Status* self, uint32_t size);

    char* setJson(const char* text);
    bool assign(const Status& other);
    bool setCode(int32_t newCode);
    bool merge(const Status& other, bool* jsonOk = nullptr);
    bool mergeFrom(Status&& other, bool* jsonOk = nullptr);
    bool setError(int32_t newCode, const ErrorLocation& location, bool* jsonOk = nullptr);
    char* appendPoint(uint32_t minimumSize);
    char* growAndRelocate(char* position);

    // The handler through which JsonText writers enlarge this record's text.
    JsonGrowHandler growHandler() { return JsonGrowHandler{&growAndRelocateCallback, this}; }

    // Releases the buffer through the record's own callback.
    void release() {
        if (json != nullptr && grow != nullptr) {
            grow(this, 0);
        }
    }

    // The details as text; "{}" stands for a record without a buffer.
    const char* text() const { return json != nullptr ? json : "{}"; }

    bool isError() const { return code < 0; }

private:
    static char* growAndRelocateCallback(char* position, void* self);
};

static_assert(sizeof(Status) == sizeof(kzerr_Status), "Status adds no data to the record");

}  // namespace kzerr
