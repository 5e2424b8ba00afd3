#pragma once

#include <cstddef>
#include <cstdint>

#include <boost/core/noncopyable.hpp>

#include "kzhx6_driverSharedSource/kernelInterface/iInterfaceProxy.h"
#include "kzvold/tStatus.h"

namespace sass {

// The switch-state buffer of a module mapped for reading and writing, unmapped through the same
// device interface when the object ends.
class SwitchStateMapping : private boost::noncopyable {
public:
    // Maps size bytes of the switch-state window. A failure is left in the status and nothing
    // stays mapped. device: not owned; outlives the mapping.
    SwitchStateMapping(kzhx6::nKZVOLD000::iInterfaceProxy& device, uint32_t size,
                       nKZVOLDS100::tStatus& status);
    ~SwitchStateMapping();

    bool isMapped() const { return address_ != nullptr; }
    char* data() const { return address_; }
    size_t size() const { return size_; }

private:
    kzhx6::nKZVOLD000::iInterfaceProxy& device_;
    kzhx6::nKZVOLD000::MemoryMapping mapping_;
    char* address_ = nullptr;
    size_t size_;
};

}  // namespace sass
