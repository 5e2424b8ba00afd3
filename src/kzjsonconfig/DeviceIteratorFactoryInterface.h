#pragma once

#include <memory>

#include "kzjsonconfig/DeviceIteratorInterface.h"

namespace kzjsonconfig {

// Makes a fresh iterator for each walk over the reported devices; may be shared by threads.
class DeviceIteratorFactoryInterface {
public:
    virtual ~DeviceIteratorFactoryInterface() = default;

    virtual std::unique_ptr<DeviceIteratorInterface> createIterator() const = 0;
};

}  // namespace kzjsonconfig
