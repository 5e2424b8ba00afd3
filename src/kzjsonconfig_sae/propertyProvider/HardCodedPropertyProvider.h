#pragma once

#include <cstdint>

#include "kzjsonconfig_sae/propertyProvider/FixedPropertyProvider.h"

namespace kzjsonconfig_sae {

// The product's own properties, the same for every item.
class HardCodedPropertyProvider : public FixedPropertyProvider {
public:
    // The values of 0x102a000, 0x101e000 (the expert's name), 0x1054000 and 0x106f000.
    HardCodedPropertyProvider(int32_t value102a, const char* expertName, bool value1054,
                              int32_t value106f);
};

}  // namespace kzjsonconfig_sae
