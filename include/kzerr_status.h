/* Status record shared by the kz switch libraries and their callers. */
#ifndef KZERR_STATUS_H
#define KZERR_STATUS_H

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/*
 * A signed code (0 success, negative error, positive warning) and the JSON details of it.
 * The owner chooses the buffer manager `grow`; a callee enlarges or releases `json` only
 * through it. Release a record by calling grow(record, 0).
 */
typedef struct kzerr_Status {
    int32_t code;
    uint32_t capacity;
    bool (*grow)(struct kzerr_Status* self, uint32_t size);
    char* json;
} kzerr_Status;

#ifdef __cplusplus
}
#endif

#endif
