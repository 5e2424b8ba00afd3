#pragma once

#include <cstdint>

#include "kzhx6_driverSharedSource/kernelInterface/RequestBlocks.h"
#include "kzhx6_driverSharedSource/kernelInterface/iInterfaceProxy.h"
#include "kzvold/tStatus.h"

namespace kzhx6 {
namespace wire {

// The caller's current code as it travels in an input block.
inline int32_t callerCode(const nKZVOLDS100::tStatus& status) {
    return static_cast<int32_t>(status.code);
}

// Input blocks of the common shapes, carrying the caller's current code.
inline CodeIn codeOnly(const nKZVOLDS100::tStatus& status) {
    auto in = blank<CodeIn>();
    in.code = callerCode(status);
    return in;
}

inline Uint32In withValue(uint32_t value, const nKZVOLDS100::tStatus& status) {
    auto in = blank<Uint32In>();
    in.value = value;
    in.code = callerCode(status);
    return in;
}

inline AddressIn withAddress(uint64_t value, const nKZVOLDS100::tStatus& status) {
    auto in = blank<AddressIn>();
    in.address = value;
    in.code = callerCode(status);
    return in;
}

inline NameIn named(const char* name, uint32_t nameLength, const nKZVOLDS100::tStatus& status) {
    auto in = blank<NameIn>();
    in.name = address(name);
    in.nameLength = nameLength;
    in.code = callerCode(status);
    return in;
}

// Sends one request with a fresh platform status. When the call itself fails its error is
// merged into the caller's status and false is returned; otherwise the driver's status word is
// applied to the caller's status at the given place and true is returned.
template <typename In, typename Out>
bool exchange(nKZVOLD000::iInterfaceProxy& proxy, uint32_t code, const In& in, Out& out,
              nKZVOLDS100::tStatus& status, const char* file, uint64_t line) {
    nKZVOLDS100::tStatus fresh;
    proxy.request(code, &in, sizeof(In), &out, sizeof(Out), fresh);
    if (fresh.isError()) {
        status.merge(fresh);
        return false;
    }
    status.set(out.code, nKZVOLDS100::kComponentName, file, line);
    return true;
}

}  // namespace wire
}  // namespace kzhx6

// Sends a request from inside a tInterfaceProxy_kzhx6 operation, at its own source line.
#define KZHX6_EXCHANGE(code, in, out, status) \
    ::kzhx6::wire::exchange(*this, (code), (in), (out), (status), __FILE__, __LINE__)
