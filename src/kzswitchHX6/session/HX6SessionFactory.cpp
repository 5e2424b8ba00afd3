/*
 * Creates core sessions for Session by constructing a Kzhx6SessionedWrapper with the matching
 * constructor and handing ownership to the caller.
 */
#include "kzswitchHX6/session/HX6SessionFactory.h"

namespace kzswitchhx6 {

std::unique_ptr<Kzhx6SessionedWrapper> HX6SessionFactory::createSession(const char* deviceName,
                                                                        bool simulate) {
    return std::make_unique<Kzhx6SessionedWrapper>(deviceName, simulate);
}

std::unique_ptr<Kzhx6SessionedWrapper> HX6SessionFactory::createSimulatedSession(
    char* resourceName, const char* topology) {
    return std::make_unique<Kzhx6SessionedWrapper>(resourceName, topology);
}

}  // namespace kzswitchhx6
