/*
 * Shared helpers for the export tests. They provide a status whose text the library grows only
 * through callerGrow, decoding of a code and its JSON text into fields, a read of one relay's
 * baseline, and a read of a store's last-error text. CallerStatus frees its text by calling grow
 * with size 0 when destroyed. It cannot be copied, so the text has a single owner.
 */
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "errors/Exception.h"
#include "kzhx6.h"
#include "support/RaisedError.h"

namespace kzhx6test {

// The caller's own buffer manager: the library grows the text only through it.
inline bool callerGrow(kzerr_Status* self, uint32_t size) {
    if (size == 0) {
        std::free(self->json);
        self->json = nullptr;
        self->capacity = 0;
        return true;
    }
    // Requests within capacity keep the block. If realloc fails, the old text stays and false is
    // returned.
    if (size <= self->capacity) {
        return true;
    }
    char* text = static_cast<char*>(std::realloc(self->json, size));
    if (text == nullptr) {
        return false;
    }
    if (self->json == nullptr) {
        std::strcpy(text, "{}");
    }
    self->json = text;
    self->capacity = size;
    return true;
}

struct CallerStatus : kzerr_Status {
    // Starts with the given code and no text.
    explicit CallerStatus(int32_t initial = 0) : kzerr_Status{initial, 0, &callerGrow, nullptr} {}
    ~CallerStatus() { grow(this, 0); }
    CallerStatus(const CallerStatus&) = delete;
    CallerStatus& operator=(const CallerStatus&) = delete;
};

inline kztest::RaisedError detailsOf(int32_t code, const char* json) {
    return kztest::describe(code, json);
}

inline kztest::RaisedError detailsOf(const CallerStatus& status) {
    return detailsOf(status.code, status.json);
}

// One relay's baseline as read back through the export.
struct Baseline {
    int32_t status;
    int32_t count;
    double ohms;
    float temperature;
};

inline Baseline readBaseline(uint64_t session, const char* relay, int32_t contact) {
    Baseline result{0, 0, 0.0, 0.0f};
    result.status = kzhx6_readResistanceBaselines(session, relay, &contact, &result.temperature,
                                                  &result.count, &result.ohms, nullptr);
    return result;
}

inline std::string lastError(uint64_t session) {
    // The first call only reports the size, including the terminator. The string is sized to it,
    // filled, and the terminator dropped. A cleared store reads as "{}" and an untouched one as an
    // empty string.
    const size_t needed = kzhx6_getLastErrorJSON(session, nullptr, 0);
    std::string text(needed, '\0');
    kzhx6_getLastErrorJSON(session, text.data(), text.size());
    if (!text.empty()) {
        text.pop_back();
    }
    return text;
}

}  // namespace kzhx6test
