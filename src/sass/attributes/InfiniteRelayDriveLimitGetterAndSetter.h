#pragma once

#include "atat/Hooks.h"
#include "sass/command/RelayDriveBookkeeper.h"

namespace sass {

// Lifts or restores the simultaneous relay drive limit. Reads nothing: the value read is the
// one last written. Lifting it is refused unless allowed (simulated modules only).
class InfiniteRelayDriveLimitGetterAndSetter : public atat::Getter<bool>,
                                               public atat::Setter<bool> {
public:
    InfiniteRelayDriveLimitGetterAndSetter(RelayDriveBookkeeper* bookkeeper, bool allowed)
        : bookkeeper_(bookkeeper), allowed_(allowed) {}
    ~InfiniteRelayDriveLimitGetterAndSetter() override = default;

    void prepare(iattr::AttributeInterface<bool>&) override {}
    void read(iattr::AttributeInterface<bool>&) override {}
    void beforeSet(iattr::AttributeInterface<bool>&) override {}
    void beforeReset(iattr::AttributeInterface<bool>&) override {}
    void afterSet(iattr::AttributeInterface<bool>& attribute) override;
    void afterReset(iattr::AttributeInterface<bool>& attribute) override { afterSet(attribute); }

private:
    RelayDriveBookkeeper* bookkeeper_;
    bool allowed_;
};

}  // namespace sass
