#include "kzjsonconfig/PXIAlias.h"

#include <cstdint>
#include <vector>

#include "kzjsonconfig/ConfigurationKeys.h"
#include "kzjsonconfig/NameRules.h"

namespace kzjsonconfig {

std::string createPXIAlias(int chassis, int slot, const ConfigurationData& data) {
    const std::string base = "PXI" + std::to_string(static_cast<uint32_t>(chassis)) + "Slot" +
                             std::to_string(static_cast<uint32_t>(slot));
    const std::vector<std::string> aliases = collectStrings(keys::alias, kPersistentStorage, data);
    if (!containsCaseless(base, aliases)) {
        return base;
    }
    // The base ends in the slot's digits, never in "_" and digits, so counting starts at "_1".
    return makeUniqueName(aliases, suffixCandidate(base));
}

}  // namespace kzjsonconfig
