/*
 * Answers two fixed tags with whether the model's capabilities list relay-test kind 0 and kind 1.
 * Both values are computed once in the constructor and never change.
 */
#include "kzswitch_sae/RelayTestPropertyProvider.h"

#include <algorithm>

#include "sysapix/propbag/PropertyBagHandle.h"

namespace kzswitch_sae {

namespace {

constexpr uint32_t kKind0Tag = 0x1000b000;
constexpr uint32_t kKind1Tag = 0x1000c000;

// A linear search of the model's kind list; a kind listed twice gives the same result as listed
// once.
bool supports(const ascapsu::DeviceCaps& caps, int32_t kind) {
    return std::find(caps.relayTestKinds.begin(), caps.relayTestKinds.end(), kind) !=
           caps.relayTestKinds.end();
}

}  // namespace

RelayTestPropertyProvider::RelayTestPropertyProvider(const ascapsu::DeviceCaps& caps)
    : kind0_{kzjsonconfig_sae::kHandled, supports(caps, 0)},
      kind1_{kzjsonconfig_sae::kHandled, supports(caps, 1)},
      tags_{kKind0Tag, kKind1Tag} {}

int32_t RelayTestPropertyProvider::handles(uint32_t tag) {
    return tags_.count(tag) != 0 ? kzjsonconfig_sae::kHandled : kzjsonconfig_sae::kNotHandled;
}

void RelayTestPropertyProvider::writeProperties(IpqSysPropertyBag4* bag) {
    const sysapix::PropertyBagHandle handle(bag);
    // The constructor marks both cells as handled, so both tags are written on every call.
    if (kind0_.state != kzjsonconfig_sae::kNotHandled) {
        handle.set(kKind0Tag, kind0_.value);
    }
    if (kind1_.state != kzjsonconfig_sae::kNotHandled) {
        handle.set(kKind1Tag, kind1_.value);
    }
}

}  // namespace kzswitch_sae
