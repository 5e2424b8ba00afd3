#pragma once

#include "kzhx6_driverSharedSource/kernelInterface/iInterfaceProxy.h"
#include "kzvold/tStatus.h"
#include "sass/switchstate/SwitchStateChangeLog.h"

namespace sass {

// A module that keeps a copy of its switch state and brings it up to date from a change log
// instead of copying the whole buffer. A mapping of map() handed to logMapping promises that
// every write through it goes through views built with the returned log (SwitchState), so the log
// holds all that changed; any other mapping makes no such promise and costs whole copies while it
// lasts.
class ChangeLoggedBufferInterface {
public:
    virtual ~ChangeLoggedBufferInterface() = default;

    // The log to build the views over a mapping of map() with; it lives as long as the module.
    virtual SwitchStateChangeLog* logMapping(const kzhx6::nKZVOLD000::MemoryMapping& mapping) = 0;
    // Called before the logged mapping is unmapped: it is a plain one again.
    virtual void unlogMapping(const kzhx6::nKZVOLD000::MemoryMapping& mapping) = 0;
    // map() and logMapping() in one step, for a caller that writes nothing through the mapping
    // before its views hold the returned log: the mapping never counts as plain, so mapping it
    // costs no whole copy at the next commit or lock. Null, with the status set, when it fails.
    virtual void* mapLogged(uint16_t window, uint64_t length, int32_t mode,
                            kzhx6::nKZVOLD000::MemoryMapping& mapping,
                            SwitchStateChangeLog*& changes, nKZVOLDS100::tStatus& status) = 0;
    // Moves on whenever the kept state changes in a way that no log describes: a reset, a new
    // size, or a commit of writes that were not logged. Between two equal readings under the
    // switch-state lock, only writes through logged views reached the state. Never 0.
    virtual uint64_t unloggedChanges() const = 0;

protected:
    ChangeLoggedBufferInterface() = default;
    ChangeLoggedBufferInterface(const ChangeLoggedBufferInterface&) = default;
    ChangeLoggedBufferInterface& operator=(const ChangeLoggedBufferInterface&) = default;
};

}  // namespace sass
