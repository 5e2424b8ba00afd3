/*
 * Declares the on-board controller's requests as pure virtual calls. Each call takes a tStatus
 * that carries any failure. The class derives virtually from iInterfaceProxy, so a class that
 * combines it with the other request views, as iInterfaceProxy_kzhx6 does, holds a single shared
 * device interface. The argument names a to e carry no meaning of their own; these signatures fix
 * only each argument's width and position. The set of codes skips 06 and 07.
 */
#pragma once

#include <cstdint>

#include "kzhx6_driverSharedSource/kernelInterface/iInterfaceProxy.h"

namespace kzhx6 {

// The requests of the module's on-board controller, named after the low byte of their codes.
// Their meaning lies with the driver; this library only carries them.
class iInterfaceProxy_arm : public virtual nKZVOLD000::iInterfaceProxy {
public:
    // Among these requests, this is one of the widest with a flag: two 64-bit and two 32-bit
    // values plus a bool.
    virtual void armRequest00(uint64_t a, uint64_t b, uint32_t c, uint32_t d, bool flag,
                              nKZVOLDS100::tStatus& status) = 0;
    virtual uint32_t armRequest01(uint64_t a, uint64_t b, uint32_t c,
                                  nKZVOLDS100::tStatus& status) = 0;
    virtual void armRequest02(uint64_t a, uint64_t b, uint32_t c, bool flag,
                              nKZVOLDS100::tStatus& status) = 0;
    virtual void armRequest03(uint64_t a, uint64_t b, uint32_t c, nKZVOLDS100::tStatus& status) = 0;
    // Takes nothing besides status and yields a 64-bit value, the same shape as armRequest12.
    virtual uint64_t armRequest04(nKZVOLDS100::tStatus& status) = 0;
    // Takes a single 64-bit value and returns nothing, the same shape as armRequest13.
    virtual void armRequest05(uint64_t a, nKZVOLDS100::tStatus& status) = 0;
    virtual void armRequest08(uint64_t a, uint64_t b, bool flag, nKZVOLDS100::tStatus& status) = 0;
    virtual void armRequest09(uint64_t a, uint64_t b, uint32_t c, uint32_t d,
                              nKZVOLDS100::tStatus& status) = 0;
    // Has the same parameters as armRequest01 and returns a 32-bit value in the same way.
    virtual uint32_t armRequest0A(uint64_t a, uint64_t b, uint32_t c,
                                  nKZVOLDS100::tStatus& status) = 0;
    virtual void armRequest0B(uint64_t a, uint64_t b, uint32_t c, uint64_t d, uint64_t e, bool flag,
                              nKZVOLDS100::tStatus& status) = 0;
    virtual uint64_t armRequest0C(uint64_t a, uint64_t b, uint32_t c, uint64_t d,
                                  nKZVOLDS100::tStatus& status) = 0;
    virtual void armRequest0D(uint64_t a, uint64_t b, uint32_t c, uint64_t d, uint64_t e,
                              nKZVOLDS100::tStatus& status) = 0;
    virtual uint64_t armRequest0E(uint64_t a, uint64_t b, uint32_t c, uint64_t d,
                                  nKZVOLDS100::tStatus& status) = 0;
    virtual void armRequest0F(uint64_t a, uint64_t b, uint32_t c, uint64_t d, bool flag,
                              nKZVOLDS100::tStatus& status) = 0;
    // Has the same parameters as armRequest0C and armRequest0E but returns nothing.
    virtual void armRequest10(uint64_t a, uint64_t b, uint32_t c, uint64_t d,
                              nKZVOLDS100::tStatus& status) = 0;
    // inOut is sent and receives the driver's answer.
    virtual void armRequest11(uint64_t a, uint64_t b, uint32_t c, uint32_t& inOut, uint64_t d,
                              uint64_t e, nKZVOLDS100::tStatus& status) = 0;
    virtual uint64_t armRequest12(nKZVOLDS100::tStatus& status) = 0;
    virtual void armRequest13(uint64_t a, nKZVOLDS100::tStatus& status) = 0;
};

}  // namespace kzhx6
