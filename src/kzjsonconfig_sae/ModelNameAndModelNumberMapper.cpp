/*
 * Looks up model numbers by name with a UTF-8 case-insensitive comparison across the whole map,
 * and model names by number with a direct map search.
 */
#include "kzjsonconfig_sae/ModelNameAndModelNumberMapper.h"

#include <cstring>

#include "kzjsonconfig/CaselessText.h"
#include "sysapix/HResultException.h"

namespace kzjsonconfig_sae {

uint32_t ModelNameAndModelNumberMapper::getModelNumber(const char* name) const {
    // A null name is compared as empty text.
    const size_t length = name != nullptr ? std::strlen(name) : 0;
    for (const auto& [number, modelName] : models_) {
        if (kzjsonconfig::utf8CaseInsensitiveCompare(modelName.data(),
                                                     modelName.data() + modelName.size(), name,
                                                     name + length) == 0) {
            return number;
        }
    }
    throw sysapix::ValidationValueException(SYSAPIX_SOURCE_LOCATION());
}

std::string ModelNameAndModelNumberMapper::getModelName(uint32_t number) const {
    const auto found = models_.find(number);
    // A number that was never added yields the text Unknown rather than an error.
    return found != models_.end() ? found->second : std::string("Unknown");
}

}  // namespace kzjsonconfig_sae
