#pragma once

#include <cstddef>
#include <cstdint>

#include <boost/core/noncopyable.hpp>

#include "kzhx6_driverSharedSource/kernelInterface/iInterfaceProxy.h"
#include "kzvold/tStatus.h"
#include "sass/switchstate/ChangeLoggedBufferInterface.h"
#include "sass/switchstate/SwitchStateChangeLog.h"

namespace sass {

// The switch-state buffer of a module mapped for reading and writing, unmapped through the same
// device interface when the object ends.
class SwitchStateMapping : private boost::noncopyable {
public:
    // Maps size bytes of the switch-state window. A failure is left in the status and nothing
    // stays mapped. device: not owned; outlives the mapping. logged: every write will go through
    // views built with changeLog(), so a device that keeps a change log may map it as such.
    SwitchStateMapping(kzhx6::nKZVOLD000::iInterfaceProxy& device, uint32_t size,
                       nKZVOLDS100::tStatus& status, bool logged = false);
    ~SwitchStateMapping();

    bool isMapped() const { return address_ != nullptr; }
    char* data() const { return address_; }
    size_t size() const { return size_; }
    // Where the views over a logged mapping note their writes; null when the device keeps none.
    SwitchStateChangeLog* changeLog() const { return changes_; }
    // The device as one that keeps a change log, when the mapping is logged; else null.
    const ChangeLoggedBufferInterface* loggedDevice() const {
        return changes_ != nullptr ? loggedDevice_ : nullptr;
    }

private:
    void unmap();

    kzhx6::nKZVOLD000::iInterfaceProxy& device_;
    kzhx6::nKZVOLD000::MemoryMapping mapping_;
    char* address_ = nullptr;
    size_t size_;
    ChangeLoggedBufferInterface* loggedDevice_ = nullptr;
    SwitchStateChangeLog* changes_ = nullptr;
};

}  // namespace sass
