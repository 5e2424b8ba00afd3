#pragma once

#include <cstdint>

#include "atat/AttributeInterfaces.h"
#include "atat/Hooks.h"
#include "atat/RefusalCode.h"

namespace atat {

// Throws the refusal of a write to a read-only attribute from beforeSet (first) or afterSet.
[[noreturn]] void raiseNotSettable(int32_t errorCode, bool fromAfterSet, int32_t id,
                                   const char* channelName);

// The setter of read-only attributes: every set is refused with errorCode and the attribute
// keeps its values; a reset passes.
template <typename T>
class NotSettable : public virtual Setter<T> {
public:
    // errorCode: code of the refusal; 0 throws std::invalid_argument.
    explicit NotSettable(int32_t errorCode) : errorCode_(requireRefusalCode(errorCode)) {}

    void beforeSet(iattr::AttributeInterface<T>& attribute) override {
        raiseNotSettable(errorCode_, false, attribute.getId(), attribute.getChannelName());
    }
    void beforeReset(iattr::AttributeInterface<T>&) override {}
    void afterSet(iattr::AttributeInterface<T>& attribute) override {
        raiseNotSettable(errorCode_, true, attribute.getId(), attribute.getChannelName());
    }
    void afterReset(iattr::AttributeInterface<T>&) override {}

    int32_t errorCode() const { return errorCode_; }

private:
    int32_t errorCode_;
};

}  // namespace atat
