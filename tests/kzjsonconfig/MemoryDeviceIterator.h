/*
 * Serves a fixed vector of in-memory devices through the device-iterator interface, so tests can
 * supply device properties without a driver. The position starts at the first device, and every
 * accessor reads the device at the current position. next only advances the position, so callers
 * check atEnd before reading. Only numeric bus properties and text device properties are looked
 * up; the other two overloads always report empty or zero.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "kzjsonconfig/DeviceIteratorInterface.h"

namespace kztest {

// A device as the driver would report it.
struct MemoryDevice {
    std::string token;
    std::string interfacePath;
    std::map<std::string, uint32_t> busNumbers;
    std::map<std::string, std::string> deviceTexts;
};

// Walks a list of devices held in memory. Unknown properties read as 0 or "".
class MemoryDeviceIterator : public kzjsonconfig::DeviceIteratorInterface {
public:
    explicit MemoryDeviceIterator(std::vector<MemoryDevice> devices = {})
        : devices_(std::move(devices)) {}

    void getBusProperty(const char* /*name*/, std::string& value) override { value.clear(); }
    void getBusProperty(const char* name, uint32_t* value) override {
        const auto found = current().busNumbers.find(name);
        *value = found != current().busNumbers.end() ? found->second : 0;
    }
    void getDeviceProperty(const char* name, std::string& value) override {
        const auto found = current().deviceTexts.find(name);
        value = found != current().deviceTexts.end() ? found->second : std::string();
    }
    void getDeviceProperty(const char* /*name*/, uint32_t* value) override { *value = 0; }
    std::string interfacePath() override { return current().interfacePath; }
    std::string persistentToken() override { return current().token; }
    std::string deviceName() override { return current().token; }
    void next() override { ++position_; }
    bool atEnd() override { return position_ >= devices_.size(); }

private:
    // at() throws std::out_of_range past the end, so any accessor called once atEnd is true
    // throws.
    const MemoryDevice& current() const { return devices_.at(position_); }

    std::vector<MemoryDevice> devices_;
    size_t position_ = 0;
};

}  // namespace kztest
