/*
 * Checks that all four weak host string functions resolved before any is called.
 */
#include "kzhx6/gddataconv/HostFunctions.h"

namespace gddataconv {

bool hostFunctionsPresent() noexcept {
    return LStrFromPtr != nullptr && DSDisposeHandle != nullptr &&
           ConvertSystemStringToUTF8 != nullptr && ConvertUTF8StringToSystem != nullptr;
}

}  // namespace gddataconv
