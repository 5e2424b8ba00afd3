/*
 * Asks the engine wrapper whether a resource name is a logical name, and from its answer picks
 * which resource name and option string go back to the caller; the engine writes into fixed local
 * buffers.
 */
#include "miivi/iviwrapper/ResolveResourceName.h"

#include "kzsstutf8/MbsToUtf8.h"

namespace miivi {

void resolveResourceName(ViConstString resourceName, ViConstString optionString,
                         IviWrapper& wrapper, std::string& resolvedResourceName,
                         std::string& resolvedOptionString, bool& isLogicalName) {
    ViChar engineResourceName[IVI_RESOURCE_BUFFER_SIZE] = {};
    ViChar engineOptionString[IVI_RESOURCE_BUFFER_SIZE] = {};
    ViBoolean logicalName = VI_FALSE;
    wrapper.GetInfoFromResourceName(resourceName, optionString, engineResourceName,
                                    engineOptionString, &logicalName, 0);
    // Guards against an engine that fills a buffer to its end.
    engineResourceName[IVI_RESOURCE_BUFFER_SIZE - 1] = '\0';
    engineOptionString[IVI_RESOURCE_BUFFER_SIZE - 1] = '\0';

    // Only VI_TRUE counts as a logical name; any other value the engine leaves means the caller's
    // own name is used.
    isLogicalName = logicalName == VI_TRUE;
    if (isLogicalName) {
        resolvedResourceName = kzswitchhx6::localeToUtf8OrThrow(engineResourceName, false);
        resolvedOptionString = engineOptionString;
    } else {
        resolvedResourceName = kzswitchhx6::localeToUtf8OrThrow(resourceName, false);
        // A null option string becomes empty, as assigning null to a std::string is undefined.
        resolvedOptionString = optionString != nullptr ? optionString : "";
    }
}

}  // namespace miivi
