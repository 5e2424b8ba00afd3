/*
 * Loads the driver library by a file name, as a program that does not link it does, and prints
 * the text of one status code as kzSwitchHX6_error_message gives it without a session:
 *
 *   driver_by_name <library file name> <status code, such as 0xBFFA400D>
 *
 * Exit status 0 when the library loads and the call succeeds.
 */
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "kzSwitchHX6.h"

typedef ViStatus (*ErrorMessage)(ViSession vi, ViStatus errorCode, ViChar errorMessage[256]);

int main(int argc, char** argv) {
    void* library;
    void* symbol;
    ErrorMessage errorMessage;
    ViChar text[256];
    ViStatus result;

    if (argc != 3) {
        fputs("usage: driver_by_name <library file name> <status code>\n", stderr);
        return 2;
    }
    library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (library == NULL) {
        fprintf(stderr, "dlopen %s: %s\n", argv[1], dlerror());
        return 1;
    }
    symbol = dlsym(library, "kzSwitchHX6_error_message");
    if (symbol == NULL) {
        fprintf(stderr, "dlsym kzSwitchHX6_error_message: %s\n", dlerror());
        return 1;
    }
    /* POSIX gives function addresses as object pointers. */
    memcpy(&errorMessage, &symbol, sizeof errorMessage);
    memset(text, 0, sizeof text);
    result = errorMessage(VI_NULL, (ViStatus)strtoul(argv[2], NULL, 0), text);
    printf("%s\n", text);
    if (result != VI_SUCCESS) {
        fprintf(stderr, "kzSwitchHX6_error_message returned 0x%08lX\n",
                (unsigned long)(ViUInt32)result);
        return 1;
    }
    return 0;
}
