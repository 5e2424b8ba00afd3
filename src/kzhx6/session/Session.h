#pragma once

#include <string>

#include "atat/ErrorStore.h"
#include "atat/Session.h"

namespace kzhx6 {

// One open module as the core library sees it. This base keeps what the session table and the
// export frame need of every session: its name and its last-error store.
class Session : public atat::Session {
public:
    explicit Session(std::string resourceName);
    ~Session() override;

    // Read under the session's mutex.
    virtual std::string resourceName();
    // Called by close before it waits for the calls in flight.
    virtual void prepareClose();

    const char* getResourceName() override { return resourceName_.c_str(); }

    atat::ErrorStore& lastErrors() { return lastErrors_; }

private:
    atat::ErrorStore lastErrors_;
    const std::string resourceName_;
};

}  // namespace kzhx6
