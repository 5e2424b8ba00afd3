#pragma once

#include "atat/Hooks.h"
#include "sass/apis/RelayAPIInterface.h"

namespace sass {

// Asks the relay operations on every read whether the relays have settled.
class IsDebouncedGetter : public atat::Getter<bool> {
public:
    explicit IsDebouncedGetter(RelayAPIInterface* relayOperations)
        : relayOperations_(relayOperations) {}
    ~IsDebouncedGetter() override = default;

    void prepare(iattr::AttributeInterface<bool>&) override {}
    void read(iattr::AttributeInterface<bool>& attribute) override {
        attribute.setCoerced(relayOperations_->isDebounced());
    }

private:
    RelayAPIInterface* relayOperations_;
};

}  // namespace sass
