#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "kzjsonconfig_sae/ModelNameAndModelNumberMapperInterface.h"

namespace kzjsonconfig_sae {

// Filled by its owner right after construction and read from any thread afterwards, without a
// lock.
class ModelNameAndModelNumberMapper : public ModelNameAndModelNumberMapperInterface {
public:
    ModelNameAndModelNumberMapper() = default;
    ModelNameAndModelNumberMapper(const ModelNameAndModelNumberMapper&) = delete;
    ModelNameAndModelNumberMapper& operator=(const ModelNameAndModelNumberMapper&) = delete;

    // A number that is there already keeps its first name.
    void add(uint32_t number, const std::string& name) { models_.emplace(number, name); }

    // Names are compared in ascending order of their numbers; the first equal one wins.
    uint32_t getModelNumber(const char* name) const override;
    std::string getModelName(uint32_t number) const override;

private:
    std::map<uint32_t, std::string> models_;
};

}  // namespace kzjsonconfig_sae
