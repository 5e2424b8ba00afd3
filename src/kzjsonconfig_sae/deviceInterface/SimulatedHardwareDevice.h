#pragma once

#include <optional>
#include <string>
#include <vector>

#include <boost/noncopyable.hpp>

#include "kzjsonconfig_sae/deviceInterface/HardwareDeviceInterface.h"

namespace kzjsonconfig_sae {

// A hardware device of a name only: it has no readings.
class SimulatedHardwareDevice : public HardwareDeviceInterface, private boost::noncopyable {
public:
    explicit SimulatedHardwareDevice(std::string name) : name_(std::move(name)) {}

    std::string name() const override { return name_; }
    bool hasReadings() const override { return readings_.has_value(); }
    bool readingsAreFixed() const override { return fixed_.value_or(false); }
    // The stored readings, each with a first value drawn around 45 and status 0.
    std::vector<HardwareReading> readings() const override;

private:
    std::string name_;
    std::optional<bool> fixed_;
    std::optional<std::vector<HardwareReading>> readings_;
};

}  // namespace kzjsonconfig_sae
