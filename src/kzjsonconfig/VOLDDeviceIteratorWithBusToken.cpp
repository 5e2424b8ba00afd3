#include "kzjsonconfig/VOLDDeviceIteratorWithBusToken.h"

#include <cstring>

#include "kzvold/ThrowingStatus.h"

namespace kzjsonconfig {
namespace internal {

VOLDDeviceIteratorWithBusToken::VOLDDeviceIteratorWithBusToken(const char* driverInterfaceName) {
    nKZVOLDS100::ThrowingStatus status;
    devices_.globDeviceInterfaces(driverInterfaceName, status);
}

bool VOLDDeviceIteratorWithBusToken::atEnd() const {
    return devices_.atEnd();
}

void VOLDDeviceIteratorWithBusToken::next() {
    devices_.next();
}

std::string VOLDDeviceIteratorWithBusToken::interfacePath() const {
    nKZVOLD000::tInterfacePathText path{};
    {
        nKZVOLDS100::ThrowingStatus status;
        devices_.readInterfacePath(path, status);
    }
    return std::string(path.text, path.length - 1);
}

uint32_t VOLDDeviceIteratorWithBusToken::getBusProperty(const char* name) const {
    unsigned char bytes[sizeof(uint32_t)] = {};
    {
        nKZVOLDS100::ThrowingStatus status;
        devices_.readBusProperty(name, bytes, sizeof bytes, nullptr, status);
    }
    uint32_t value = 0;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

std::string VOLDDeviceIteratorWithBusToken::getDeviceProperty(const char* name) const {
    // A driver file is read up to this size in any case.
    char bytes[nKZVOLD000::kDriverPathCapacity];
    uint64_t size = 0;
    {
        nKZVOLDS100::ThrowingStatus status;
        devices_.readDeviceProperty(name, bytes, sizeof bytes, &size, status);
    }
    return std::string(bytes, static_cast<size_t>(size));
}

}  // namespace internal
}  // namespace kzjsonconfig
