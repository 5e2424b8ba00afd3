/*
 * Declares the simulated proxy that answers controller requests by joining the controller-request
 * interface with the simulated proxy base. Both bases are inherited virtually, so a class that
 * derives from this one and again from either base shares a single subobject of that base. Each
 * method overrides the interface and is defined to do no work.
 */
#pragma once

#include <cstdint>

#include "kzRegiTools/SimulatedInterfaceProxy.h"
#include "kzhx6_driverSharedSource/kernelInterface/iInterfaceProxy_arm.h"

namespace armki {

// The on-board controller requests of a simulated module: a simulated module has no
// controller, so every request succeeds without doing anything. Results are 0; output
// arguments and the status are left as they were, also when the status holds an error.
class SimulatedInterfaceProxy_arm : public virtual kzhx6::iInterfaceProxy_arm,
                                    public virtual kzregitools::SimulatedInterfaceProxy {
public:
    // The parameter names are here only for reading; the definitions leave them unnamed and
    // unused.
    void armRequest00(uint64_t a, uint64_t b, uint32_t c, uint32_t d, bool flag,
                      nKZVOLDS100::tStatus& status) override;
    uint32_t armRequest01(uint64_t a, uint64_t b, uint32_t c,
                          nKZVOLDS100::tStatus& status) override;
    void armRequest02(uint64_t a, uint64_t b, uint32_t c, bool flag,
                      nKZVOLDS100::tStatus& status) override;
    void armRequest03(uint64_t a, uint64_t b, uint32_t c, nKZVOLDS100::tStatus& status) override;
    // armRequest04 and armRequest12 take nothing but the status.
    uint64_t armRequest04(nKZVOLDS100::tStatus& status) override;
    // armRequest05 and armRequest13 share this one-value form.
    void armRequest05(uint64_t a, nKZVOLDS100::tStatus& status) override;
    void armRequest08(uint64_t a, uint64_t b, bool flag, nKZVOLDS100::tStatus& status) override;
    void armRequest09(uint64_t a, uint64_t b, uint32_t c, uint32_t d,
                      nKZVOLDS100::tStatus& status) override;
    uint32_t armRequest0A(uint64_t a, uint64_t b, uint32_t c,
                          nKZVOLDS100::tStatus& status) override;
    // The longest signatures, 0B and 11, take six arguments besides the status; each must match
    // the interface's parameter types exactly, or the override specifier fails to compile.
    void armRequest0B(uint64_t a, uint64_t b, uint32_t c, uint64_t d, uint64_t e, bool flag,
                      nKZVOLDS100::tStatus& status) override;
    uint64_t armRequest0C(uint64_t a, uint64_t b, uint32_t c, uint64_t d,
                          nKZVOLDS100::tStatus& status) override;
    void armRequest0D(uint64_t a, uint64_t b, uint32_t c, uint64_t d, uint64_t e,
                      nKZVOLDS100::tStatus& status) override;
    uint64_t armRequest0E(uint64_t a, uint64_t b, uint32_t c, uint64_t d,
                          nKZVOLDS100::tStatus& status) override;
    void armRequest0F(uint64_t a, uint64_t b, uint32_t c, uint64_t d, bool flag,
                      nKZVOLDS100::tStatus& status) override;
    void armRequest10(uint64_t a, uint64_t b, uint32_t c, uint64_t d,
                      nKZVOLDS100::tStatus& status) override;
    // inOut is the only reference parameter here besides the status.
    void armRequest11(uint64_t a, uint64_t b, uint32_t c, uint32_t& inOut, uint64_t d, uint64_t e,
                      nKZVOLDS100::tStatus& status) override;
    uint64_t armRequest12(nKZVOLDS100::tStatus& status) override;
    void armRequest13(uint64_t a, nKZVOLDS100::tStatus& status) override;
};

}  // namespace armki
