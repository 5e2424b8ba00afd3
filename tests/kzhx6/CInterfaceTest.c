/* The public header used from C, in a process that starts with empty last-error stores. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "kzhx6.h"

/* Counts failed checks; main returns 1 when the count is not zero. */
static int failures = 0;

/* The do-while wrapper makes CHECK a single statement, and #condition prints the text of the
   failing expression. */
#define CHECK(condition)                                                            \
    do {                                                                            \
        if (!(condition)) {                                                         \
            fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #condition); \
            ++failures;                                                             \
        }                                                                           \
    } while (0)

/* Grow callback that the library calls on the caller's status. Size 0 frees the text, and a size
   within capacity keeps it. A larger size reallocates, and the old text is kept if that fails. A
   new block of at least three bytes starts as "{}". */
static bool growText(kzerr_Status* self, uint32_t size) {
    char* text;
    if (size == 0) {
        free(self->json);
        self->json = NULL;
        self->capacity = 0;
        return true;
    }
    if (size <= self->capacity) {
        return true;
    }
    text = realloc(self->json, size);
    if (text == NULL) {
        return false;
    }
    if (self->json == NULL && size >= 3) {
        strcpy(text, "{}");
    }
    self->json = text;
    self->capacity = size;
    return true;
}

int main(void) {
    const int32_t invalidSessionHandle = (int32_t)0xBFFA5041u;
    char buffer[16];
    /* Starts with no code, no text and growText as the grow callback. */
    kzerr_Status status = {0, 0, growText, NULL};

    /* With no buffer, the call returns the needed size. An untouched store needs 0, while a
       cleared one needs 3, for "{}" and its terminator. */
    CHECK(kzhx6_getLastErrorJSON(0, NULL, 0) == 0);

    kzhx6_clearLastError(0);
    memset(buffer, 'x', sizeof buffer);
    CHECK(kzhx6_getLastErrorJSON(0, buffer, 16) == 3);
    CHECK(strcmp(buffer, "{}") == 0);
    memset(buffer, 'x', sizeof buffer);
    /* Room for one byte gets only the terminator, and the full size is still returned. */
    CHECK(kzhx6_getLastErrorJSON(0, buffer, 1) == 3);
    CHECK(buffer[0] == '\0' && buffer[1] == 'x');

    CHECK(kzhx6_closeSession(999, NULL) == invalidSessionHandle);
    CHECK(kzhx6_closeSession(999, NULL) == invalidSessionHandle);
    CHECK(kzhx6_getLastErrorJSON(0, NULL, 0) > 3);

    /* A negative incoming code is returned as it is, and no text is allocated. */
    status.code = -5;
    CHECK(kzhx6_closeSession(999, &status) == -5);
    CHECK(status.code == -5 && status.json == NULL);

    /* A positive incoming code is replaced by the error, whose text arrives through growText. */
    status.code = 7;
    CHECK(kzhx6_closeSession(999, &status) == invalidSessionHandle);
    CHECK(status.code == invalidSessionHandle && status.json != NULL &&
          strstr(status.json, "internalSoftwareErrorInvalidSessionHandle") != NULL);
    /* Size 0 frees the text that the library grew. */
    status.grow(&status, 0);

    if (failures != 0) {
        fprintf(stderr, "%d checks failed\n", failures);
        return 1;
    }
    return 0;
}
