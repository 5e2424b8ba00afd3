/* The driver's engine declarations and the stand-in's hooks used from C. */
#include <stdio.h>
#include <string.h>

#include "ivi/IviStandin.h"
#include "miivi/IviEngine.h"

/* Counts failed checks, and main's exit status follows it. */
static int failures = 0;

/* Reports a failed condition with its place and keeps going, so that a single run lists every
   failure. */
#define CHECK(condition)                                                            \
    do {                                                                            \
        if (!(condition)) {                                                         \
            fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #condition); \
            ++failures;                                                             \
        }                                                                           \
    } while (0)

/* Always answers true, so a read through it differs from the stored False. */
static ViStatus readSimulate(ViSession vi, ViSession io, ViConstString channelName,
                             ViAttr attributeId, ViBoolean* value) {
    (void)vi;
    (void)io;
    (void)channelName;
    (void)attributeId;
    *value = VI_TRUE;
    return VI_SUCCESS;
}

int main(void) {
    ViSession vi = VI_NULL;
    char setup[64];
    ViBoolean simulate = VI_FALSE;

    CHECK(Ivi_SpecificDriverNew("kzSwitch", "Simulate=False,DriverSetup=Topology:x", &vi) ==
          VI_SUCCESS);
    /* A zero size with a null buffer asks for the needed size: the 10 characters of "Topology:x"
       plus the NUL give 11. */
    CHECK(Ivi_GetAttributeViString(vi, VI_NULL, IVI_ATTR_DRIVER_SETUP, 0, 0, NULL) == 11);
    CHECK(Ivi_GetAttributeViString(vi, VI_NULL, IVI_ATTR_DRIVER_SETUP, 0, sizeof setup, setup) ==
          VI_SUCCESS);
    CHECK(strcmp(setup, "Topology:x") == 0);
    CHECK(Ivi_SetAttrReadCallbackViBoolean(vi, IVI_ATTR_SIMULATE, readSimulate) == VI_SUCCESS);
    CHECK(Ivi_GetAttributeViBoolean(vi, VI_NULL, IVI_ATTR_SIMULATE, 0, &simulate) == VI_SUCCESS);
    CHECK(simulate == VI_TRUE);
    /* Simulating reads the stored False and not the callback's answer. */
    CHECK(Ivi_Simulating(vi) == VI_FALSE);
    CHECK(Ivi_Dispose(vi) == VI_SUCCESS);
    /* Disposing the only session must leave no session alive. */
    CHECK(ivistandin_liveSessions() == 0);
    return failures == 0 ? 0 : 1;
}
