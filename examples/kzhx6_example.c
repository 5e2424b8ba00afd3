/*
 * kzhx6_example: a first program on libkzhx6.
 *
 * It opens a simulated module, reads a few of its attributes, connects two of its channels,
 * shows the path and the relays that moved, disconnects them again, shows how an error comes
 * back, and closes the module. A simulated module lives in process memory, so no hardware is
 * needed; for a real module open it with kzhx6_openSession and its interface path instead.
 *
 *   kzhx6_example ["<model>/<topology>"]          default: "6620/2-Wire 4x64 Matrix"
 *
 * Exit status 0 when everything went as expected, 1 otherwise.
 */
#include <inttypes.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "kzhx6.h"

/* Attribute identifiers of an open session. */
enum {
    kAttrChannelCount = 1050203, /* int32 */
    kAttrModel = 1050512,        /* string */
    kAttrRelayCount = 1150014,   /* int32 */
    kAttrSerialNumber = 1150015, /* string */
    kAttrTemperature = 1150019,  /* double, degrees Celsius */
    kAttrWires = 1250017,        /* int32 */
    kAttrRows = 1250018,         /* int32 */
    kAttrColumns = 1250019,      /* int32 */
    kAttrMaxDcVoltage = 1250006  /* double, volts */
};

/* Values of kzhx6_canConnect and kzhx6_getRelayPositions. */
enum { kPathAvailable = 1 };
enum { kRelayOpen = 10, kRelayClosed = 11 };

/* Both kzhx6_getChannelName and kzhx6_getRelayName have this form. */
typedef int32_t (*NameFunction)(uint64_t session, uint64_t index, size_t bufferSize,
                                size_t* bufferSizeNeeded, char* buffer, kzerr_Status* status);

/* Unexpected failures go to stderr, after what stdout already holds. */
static void fail(const char* format, ...) {
    va_list arguments;
    fflush(stdout);
    fputs("kzhx6_example: ", stderr);
    va_start(arguments, format);
    vfprintf(stderr, format, arguments);
    va_end(arguments);
    fputc('\n', stderr);
}

/*
 * The calls below pass no status record (NULL): an error then stays in the last-error store of
 * the session (or the process-wide store, handle 0, for opening), where this reads it as JSON.
 */
static void reportFailure(const char* what, int32_t code, uint64_t session) {
    size_t needed;
    char* json;

    fail("%s failed with 0x%08" PRIX32, what, (uint32_t)code);
    needed = kzhx6_getLastErrorJSON(session, NULL, 0);
    json = needed != 0 ? malloc(needed) : NULL;
    if (json != NULL) {
        kzhx6_getLastErrorJSON(session, json, needed);
        fprintf(stderr, "%s\n", json);
        free(json);
    }
}

/* Text results: ask for the size first, then fetch into a buffer of that size. */
static char* fetchName(NameFunction getName, const char* what, uint64_t session, uint64_t index) {
    size_t needed = 0;
    char* name;
    int32_t code = getName(session, index, 0, &needed, NULL, NULL);
    if (code < 0) {
        reportFailure(what, code, session);
        return NULL;
    }
    name = malloc(needed);
    if (name == NULL) {
        fail("out of memory");
        return NULL;
    }
    code = getName(session, index, needed, &needed, name, NULL);
    if (code < 0) {
        reportFailure(what, code, session);
        free(name);
        return NULL;
    }
    return name;
}

/* A status record whose text the library grows through this function of ours. Size 0 frees. */
static bool growJsonText(kzerr_Status* self, uint32_t size) {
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
    if (self->json == NULL) {
        strcpy(text, "{}");
    }
    self->json = text;
    self->capacity = size;
    return true;
}

/* The relays of the topology as one comma-separated list, in relay-number order. */
typedef struct RelayTable {
    int32_t count;
    char** names;
    char* list;
} RelayTable;

static void freeRelayTable(RelayTable* relays) {
    int32_t i;
    for (i = 0; relays->names != NULL && i < relays->count; ++i) {
        free(relays->names[i]);
    }
    free(relays->names);
    free(relays->list);
    memset(relays, 0, sizeof *relays);
}

/* The name of every relay (indices start at 1), for reading all their positions. */
static bool loadRelayTable(uint64_t session, int32_t count, RelayTable* relays) {
    size_t length = 0;
    char* cursor;
    int32_t i;

    relays->count = count;
    relays->names = calloc((size_t)count, sizeof *relays->names);
    if (relays->names == NULL) {
        fail("out of memory");
        return false;
    }
    for (i = 0; i < count; ++i) {
        relays->names[i] =
            fetchName(kzhx6_getRelayName, "kzhx6_getRelayName", session, (uint64_t)i + 1);
        if (relays->names[i] == NULL) {
            return false;
        }
        length += strlen(relays->names[i]) + 1;
    }
    relays->list = malloc(length + 1);
    if (relays->list == NULL) {
        fail("out of memory");
        return false;
    }
    cursor = relays->list;
    *cursor = '\0';
    for (i = 0; i < count; ++i) {
        cursor += sprintf(cursor, i == 0 ? "%s" : ",%s", relays->names[i]);
    }
    return true;
}

static const char* positionText(int32_t position) {
    return position == kRelayClosed ? "closed" : position == kRelayOpen ? "open" : "unknown";
}

/* Attribute reads that report their own failure. Attributes without a channel: channel NULL. */
static bool getInt32(uint64_t session, int32_t id, int32_t* value) {
    int32_t code = kzhx6_getAttributeInt32(session, NULL, id, value, NULL);
    if (code < 0) {
        reportFailure("kzhx6_getAttributeInt32", code, session);
    }
    return code >= 0;
}

static bool getDouble(uint64_t session, int32_t id, double* value) {
    int32_t code = kzhx6_getAttributeDouble(session, NULL, id, value, NULL);
    if (code < 0) {
        reportFailure("kzhx6_getAttributeDouble", code, session);
    }
    return code >= 0;
}

static bool getString(uint64_t session, int32_t id, char* buffer, size_t bufferSize) {
    size_t needed = 0;
    /* The one text result that takes (buffer, bufferSize, bufferSizeNeeded) in this order. */
    int32_t code = kzhx6_getAttributeString(session, NULL, id, buffer, bufferSize, &needed, NULL);
    if (code < 0) {
        reportFailure("kzhx6_getAttributeString", code, session);
    }
    return code >= 0;
}

/* Step 1: what the module is. Hands out the channel and relay counts for the next steps. */
static bool printAttributes(uint64_t session, int32_t* channelCount, int32_t* relayCount) {
    char model[64], serial[64];
    int32_t rows = 0, columns = 0, wires = 0;
    double maxDcVoltage = 0.0, temperature = 0.0;

    if (!getString(session, kAttrModel, model, sizeof model) ||
        !getString(session, kAttrSerialNumber, serial, sizeof serial) ||
        !getInt32(session, kAttrChannelCount, channelCount) ||
        !getInt32(session, kAttrRelayCount, relayCount) || !getInt32(session, kAttrRows, &rows) ||
        !getInt32(session, kAttrColumns, &columns) || !getInt32(session, kAttrWires, &wires) ||
        !getDouble(session, kAttrMaxDcVoltage, &maxDcVoltage) ||
        /* Read from the module at every read; a simulated module reads 0. */
        !getDouble(session, kAttrTemperature, &temperature)) {
        return false;
    }
    printf("Model:           %s\n", model);
    printf("Serial number:   %s\n", serial);
    printf("Channels:        %" PRId32 "\n", *channelCount);
    printf("Rows x columns:  %" PRId32 " x %" PRId32 ", %" PRId32 "-wire\n", rows, columns, wires);
    printf("Relays:          %" PRId32 "\n", *relayCount);
    printf("Max DC voltage:  %g V\n", maxDcVoltage);
    printf("Temperature:     %.1f degC\n", temperature);
    return true;
}

/*
 * Step 2: two channels that can be joined, so that this works in every topology: the first
 * channel and the last channel that kzhx6_canConnect finds a free path to. The caller frees both.
 */
static bool pickPair(uint64_t session, int32_t channelCount, char** first, char** second) {
    uint64_t index;
    *second = NULL;
    *first = fetchName(kzhx6_getChannelName, "kzhx6_getChannelName", session, 1);
    if (*first == NULL) {
        return false;
    }
    for (index = (uint64_t)channelCount; index > 1; --index) {
        int32_t pathStatus = 0;
        int32_t code;
        char* candidate = fetchName(kzhx6_getChannelName, "kzhx6_getChannelName", session, index);
        if (candidate == NULL) {
            return false;
        }
        code = kzhx6_canConnect(session, *first, candidate, &pathStatus, NULL);
        if (code < 0) {
            reportFailure("kzhx6_canConnect", code, session);
            free(candidate);
            return false;
        }
        if (pathStatus == kPathAvailable) {
            *second = candidate;
            return true;
        }
        free(candidate);
    }
    fail("no channel can be connected to %s", *first);
    return false;
}

static bool readPositions(uint64_t session, const RelayTable* relays, int32_t* positions) {
    int32_t code = kzhx6_getRelayPositions(session, relays->list, positions, NULL);
    if (code < 0) {
        reportFailure("kzhx6_getRelayPositions", code, session);
    }
    return code >= 0;
}

/* Step 3: connect, show the path and the relays that moved, disconnect. */
static bool connectAndShow(uint64_t session, const RelayTable* relays, const char* first,
                           const char* second) {
    bool ok = false;
    char connection[512];
    char* path = NULL;
    size_t needed = 0;
    int32_t code, i, moved = 0;
    int32_t* before = calloc((size_t)relays->count, sizeof *before);
    int32_t* after = calloc((size_t)relays->count, sizeof *after);

    if (before == NULL || after == NULL) {
        fail("out of memory");
        goto done;
    }
    /* Every relay's position before and after, to show which ones the connection moved. */
    if (!readPositions(session, relays, before)) {
        goto done;
    }

    /* Connection lists join channel names with "->"; the library finds the shortest path. */
    snprintf(connection, sizeof connection, "%s->%s", first, second);
    printf("\nConnecting %s\n", connection);
    if ((code = kzhx6_connect(session, connection, NULL)) < 0) {
        reportFailure("kzhx6_connect", code, session);
        goto done;
    }
    /* Let the relays settle before the signal is used (waits at most 1000 ms). */
    if ((code = kzhx6_waitForSettle(session, 1000, NULL)) < 0) {
        reportFailure("kzhx6_waitForSettle", code, session);
        goto done;
    }

    /* Text results: ask for the size (bufferSize 0), then fetch. */
    if ((code = kzhx6_getPath(session, first, second, 0, &needed, NULL, NULL)) < 0 ||
        (path = malloc(needed)) == NULL ||
        (code = kzhx6_getPath(session, first, second, needed, &needed, path, NULL)) < 0) {
        reportFailure("kzhx6_getPath", code, session);
        goto done;
    }
    printf("Path:            %s\n", path);

    if (!readPositions(session, relays, after)) {
        goto done;
    }
    printf("Relays that moved:\n");
    for (i = 0; i < relays->count; ++i) {
        if (before[i] != after[i]) {
            printf("  %-12s %s -> %s\n", relays->names[i], positionText(before[i]),
                   positionText(after[i]));
            ++moved;
        }
    }
    if (moved == 0) {
        printf("  none: the channels are joined with every relay at rest\n");
    }

    printf("\nDisconnecting %s\n", connection);
    if ((code = kzhx6_disconnect(session, connection, NULL)) < 0) {
        reportFailure("kzhx6_disconnect", code, session);
        goto done;
    }
    if (!readPositions(session, relays, after)) {
        goto done;
    }
    for (i = 0, moved = 0; i < relays->count; ++i) {
        moved += before[i] != after[i] && after[i] == kRelayClosed;
    }
    if (moved != 0) {
        fail("%" PRId32 " relays stayed closed", moved);
        goto done;
    }
    printf("The relays that the connection closed are open again.\n");
    ok = true;

done:
    free(path);
    free(before);
    free(after);
    return ok;
}

/*
 * Step 4: an error on purpose, this time with a status record of our own. The library puts the
 * code and the JSON details into it, growing the text through growJsonText. A record that holds
 * an error makes every later call with it do nothing, so release it (grow with size 0) and set
 * its code back to 0 before using it again.
 */
static bool showError(uint64_t session, const char* first) {
    kzerr_Status status = {0, 0, growJsonText, NULL};
    char connection[512];
    int32_t code;
    bool ok;

    snprintf(connection, sizeof connection, "%s->no_such_channel", first);
    printf("\nConnecting %s (a channel that does not exist)\n", connection);
    code = kzhx6_connect(session, connection, &status);
    ok = code < 0 && status.code == code && status.json != NULL;
    if (ok) {
        printf("Error code:      0x%08" PRIX32 "\n", (uint32_t)status.code);
        printf("Error details:   %s\n", status.json);
    } else {
        fail("the connection did not fail as expected");
    }
    status.grow(&status, 0);
    return ok;
}

/* The steps on an open session; true when everything went as expected. */
static bool run(uint64_t session) {
    int32_t channelCount = 0, relayCount = 0;
    char* first = NULL;
    char* second = NULL;
    RelayTable relays = {0, NULL, NULL};
    bool ok = printAttributes(session, &channelCount, &relayCount) &&
              pickPair(session, channelCount, &first, &second) &&
              loadRelayTable(session, relayCount, &relays) &&
              connectAndShow(session, &relays, first, second) && showError(session, first);

    freeRelayTable(&relays);
    free(first);
    free(second);
    return ok;
}

int main(int argc, char** argv) {
    const char* topology = argc > 1 ? argv[1] : "6620/2-Wire 4x64 Matrix";
    /* An empty name asks for a generated one (36 characters and a NUL), written back here. */
    char resourceName[256] = "";
    uint64_t session = 0;
    int32_t code;
    bool ok;

    code = kzhx6_openSimulated(resourceName, topology, &session, NULL);
    if (code < 0) {
        reportFailure("kzhx6_openSimulated", code, 0);
        return 1;
    }
    printf("Opened simulated module %s\n", resourceName);
    printf("Topology:        %s\n", topology);
    printf("Session:         %" PRIu64 "\n", session);

    ok = run(session);

    /* Closing waits for calls still running on the session in other threads. */
    code = kzhx6_closeSession(session, NULL);
    if (code < 0) {
        reportFailure("kzhx6_closeSession", code, 0);
        return 1;
    }
    printf("\nClosed session %" PRIu64 "\n", session);
    return ok ? 0 : 1;
}
