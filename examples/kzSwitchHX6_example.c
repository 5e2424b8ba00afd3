/*
 * kzSwitchHX6_example: a first program on libkzswitchHX6, the IVI-C switch driver.
 *
 * It opens an IVI session on a simulated module in a topology, connects two of its channels,
 * shows the path, disconnects them again, shows the text of an error made on purpose, and
 * closes the session. The module lives in process memory, so no hardware is needed; for a real
 * module pass its resource name and VI_FALSE for simulate instead.
 *
 *   kzSwitchHX6_example ["<model>/<topology>"]    default: "6620/2-Wire 4x64 Matrix"
 *
 * Exit status 0 when everything went as expected, 1 otherwise.
 */
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

#include "kzSwitchHX6.h"

/* The engine's channel count of the session (ViInt32). */
enum { kAttrChannelCount = 1050203 };
/* kzSwitchHX6_CanConnect: a free path joins the two channels. */
enum { kPathAvailable = 1 };

/* Unexpected failures go to stderr, after what stdout already holds. */
static void fail(const char* format, ...) {
    va_list arguments;
    fflush(stdout);
    fputs("kzSwitchHX6_example: ", stderr);
    va_start(arguments, format);
    vfprintf(stderr, format, arguments);
    va_end(arguments);
    fputc('\n', stderr);
}

/*
 * The driver records a failure's text with the session (VI_NULL for the init functions); reading
 * it takes two calls: buffer size 0 for the needed size, then the text, which clears it. The
 * caller frees the text.
 */
static char* readError(ViSession vi, ViStatus* code) {
    char* text;
    ViStatus needed = kzSwitchHX6_GetError(vi, code, 0, NULL);
    if (needed <= 0) {
        return NULL;
    }
    text = malloc((size_t)needed);
    if (text != NULL && kzSwitchHX6_GetError(vi, code, needed, text) < 0) {
        free(text);
        text = NULL;
    }
    return text;
}

static void reportFailure(const char* what, ViStatus code, ViSession vi) {
    ViStatus recorded = code;
    char* text = readError(vi, &recorded);
    fail("%s failed with 0x%08lX", what, (unsigned long)(ViUInt32)code);
    if (text != NULL) {
        fprintf(stderr, "%s\n", text);
        free(text);
    }
}

/* The channel at an index (from 1): size 0 returns the needed size, then fetch. */
static char* channelName(ViSession vi, ViInt32 index) {
    char* name;
    ViStatus code = kzSwitchHX6_GetChannelName(vi, index, 0, NULL);
    if (code <= 0) {
        reportFailure("kzSwitchHX6_GetChannelName", code, vi);
        return NULL;
    }
    name = malloc((size_t)code);
    if (name == NULL) {
        fail("out of memory");
        return NULL;
    }
    if ((code = kzSwitchHX6_GetChannelName(vi, index, code, name)) != 0) {
        reportFailure("kzSwitchHX6_GetChannelName", code, vi);
        free(name);
        return NULL;
    }
    return name;
}

/*
 * Two channels that can be joined, so that this works in every topology: the first channel and
 * the last one that kzSwitchHX6_CanConnect finds a free path to. The caller frees both.
 */
static int pickPair(ViSession vi, char** first, char** second) {
    ViInt32 count = 0;
    ViInt32 index;
    ViStatus code = kzSwitchHX6_GetAttributeViInt32(vi, "", kAttrChannelCount, &count);
    if (code < 0) {
        reportFailure("kzSwitchHX6_GetAttributeViInt32", code, vi);
        return 0;
    }
    if ((*first = channelName(vi, 1)) == NULL) {
        return 0;
    }
    for (index = count; index > 1; --index) {
        ViInt32 capability = 0;
        char* candidate = channelName(vi, index);
        if (candidate == NULL) {
            return 0;
        }
        if ((code = kzSwitchHX6_CanConnect(vi, *first, candidate, &capability)) < 0) {
            reportFailure("kzSwitchHX6_CanConnect", code, vi);
            free(candidate);
            return 0;
        }
        if (capability == kPathAvailable) {
            *second = candidate;
            return 1;
        }
        free(candidate);
    }
    fail("no channel can be connected to %s", *first);
    return 0;
}

/* Connect, show the path, disconnect. */
static int connectAndShow(ViSession vi, const char* first, const char* second) {
    char* path;
    ViStatus code;

    printf("\nConnecting %s and %s\n", first, second);
    if ((code = kzSwitchHX6_Connect(vi, first, second)) < 0) {
        reportFailure("kzSwitchHX6_Connect", code, vi);
        return 0;
    }
    /* Let the relays settle before the signal is used (waits at most 1000 ms). */
    if ((code = kzSwitchHX6_WaitForDebounce(vi, 1000)) < 0) {
        reportFailure("kzSwitchHX6_WaitForDebounce", code, vi);
        return 0;
    }
    /* Size 0 returns the needed size (length plus one); a buffer of that size returns 0. */
    code = kzSwitchHX6_GetPath(vi, first, second, 0, NULL);
    if (code <= 0 || (path = malloc((size_t)code)) == NULL) {
        reportFailure("kzSwitchHX6_GetPath", code, vi);
        return 0;
    }
    if ((code = kzSwitchHX6_GetPath(vi, first, second, code, path)) != 0) {
        reportFailure("kzSwitchHX6_GetPath", code, vi);
        free(path);
        return 0;
    }
    printf("Path:          %s\n", path);
    free(path);

    printf("Disconnecting %s and %s\n", first, second);
    if ((code = kzSwitchHX6_Disconnect(vi, first, second)) < 0) {
        reportFailure("kzSwitchHX6_Disconnect", code, vi);
        return 0;
    }
    return 1;
}

/*
 * An error on purpose: a channel that the module does not have. The export returns the code
 * and records its text, in the session's language, where kzSwitchHX6_GetError reads it.
 */
static int showError(ViSession vi, const char* first) {
    ViStatus recorded = 0;
    char* text;
    ViStatus code;

    printf("\nConnecting %s and no_such_channel (a channel that does not exist)\n", first);
    if ((code = kzSwitchHX6_Connect(vi, first, "no_such_channel")) >= 0) {
        fail("the connection did not fail");
        return 0;
    }
    if ((text = readError(vi, &recorded)) == NULL || recorded != code) {
        fail("no error text was recorded for 0x%08lX", (unsigned long)(ViUInt32)code);
        free(text);
        return 0;
    }
    printf("Error code:    0x%08lX\n", (unsigned long)(ViUInt32)code);
    printf("Error text:\n%s\n", text);
    free(text);
    return 1;
}

int main(int argc, char** argv) {
    const char* topology = argc > 1 ? argv[1] : "6620/2-Wire 4x64 Matrix";
    /* No resource name with simulation: a module of the topology, in process memory. */
    ViChar resourceName[] = "";
    ViSession vi = VI_NULL;
    char* first = NULL;
    char* second = NULL;
    int ok;
    ViStatus code = kzSwitchHX6_InitWithTopology(resourceName, topology, VI_TRUE, VI_FALSE, &vi);

    if (code < 0) {
        reportFailure("kzSwitchHX6_InitWithTopology", code, VI_NULL);
        return 1;
    }
    printf("Opened a simulated module in the topology %s\n", topology);

    ok = pickPair(vi, &first, &second) && connectAndShow(vi, first, second) &&
         showError(vi, first);
    free(first);
    free(second);

    if ((code = kzSwitchHX6_close(vi)) < 0) {
        reportFailure("kzSwitchHX6_close", code, vi);
        return 1;
    }
    printf("\nClosed the session\n");
    return ok ? 0 : 1;
}
