#pragma once

#include <cstdint>
#include <string>

#include "capabilities/CapabilitiesInterface.h"
#include "kzhx6/sessionless/CapsAttributesGetter.h"

namespace kzhx6 {

// The string attributes that a module's model answers without its switch state: the two
// constant feature texts, the number of banks of a topology and the model's topology names.
class SessionlessAttributesContainer {
public:
    explicit SessionlessAttributesContainer(const ascapsu::CapabilitiesInterface& capabilities)
        : capsAttributes_(&capabilities) {}

    // The feature texts take no channel (null or ""; other text: 0xBFFA0010); the number of
    // banks takes the topology name as its channel. Other ids: KZHX6_ERR_INVALID_ATTRIBUTE.
    std::string getAttributeString(uint32_t attributeId, const char* channelName) const;

private:
    CapsAttributesGetter capsAttributes_;
};

}  // namespace kzhx6
