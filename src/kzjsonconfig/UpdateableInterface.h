#pragma once

namespace kzjsonconfig {

class ConfigurationData;

// Told of every document that a transaction wrote, with the file still locked.
class UpdateableInterface {
public:
    virtual void update(const ConfigurationData& data) = 0;
    virtual ~UpdateableInterface() = default;
};

}  // namespace kzjsonconfig
