#pragma once

#include <memory>

#include "kzswitchHX6/kzhx6binding/Kzhx6SessionedWrapper.h"

namespace kzswitchhx6 {

// The one place where a driver session opens its core session; keeps nothing it creates.
class HX6SessionFactory {
public:
    virtual ~HX6SessionFactory() = default;

    // On the module at deviceName, or, when simulate, a simulated session that starts from a
    // copy of the module's switch state.
    virtual std::unique_ptr<Kzhx6SessionedWrapper> createSession(const char* deviceName,
                                                                 bool simulate);
    // A simulated module of the topology without a device.
    virtual std::unique_ptr<Kzhx6SessionedWrapper> createSimulatedSession(char* resourceName,
                                                                          const char* topology);
};

}  // namespace kzswitchhx6
