#pragma once

#include <cstdint>

#include "errors/ErrorLocation.h"
#include "errors/JsonText.h"

namespace kzerr {

// The status record: a code with the JSON details of it, laid out as the public kzerr_Status.
// No operation throws; a failure to enlarge the text is reported by the result.
struct Status {
    using GrowCallback = bool (*)(Status* self, uint32_t size);

    int32_t code = 0;
    uint32_t capacity = 0;
    GrowCallback grow = &defaultGrow;
    char* json = nullptr;

    // The default buffer manager: 0 frees, otherwise at least 512 bytes, then powers of two.
    static bool defaultGrow(Status* self, uint32_t size);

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

}  // namespace kzerr
