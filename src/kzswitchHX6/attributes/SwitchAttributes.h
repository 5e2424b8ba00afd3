#pragma once

#include <memory>
#include <vector>

#include <boost/core/noncopyable.hpp>

#include "miivi/iviwrapper/IviWrapper.h"

namespace kzswitchhx6 {

// The driver's own attributes in the engine session of one driver session, with the callbacks
// that reach its core session, and the driver's hooks on the engine's IVI_ATTR_SIMULATE and
// IVI_ATTR_SPECIFIC_DRIVER_REVISION. While the table lives the attributes are in the engine;
// its end deletes them, last registered first. The hooks stay with the engine session.
class SwitchAttributes : private boost::noncopyable {
public:
    // Registers everything; a failure throws and leaves none of the attributes in the engine.
    explicit SwitchAttributes(miivi::IviWrapper& wrapper);
    ~SwitchAttributes();

private:
    void removeAll() noexcept;

    // The attribute objects in the order of registration, each deleting its attribute.
    std::vector<std::shared_ptr<void>> attributes_;
};

}  // namespace kzswitchhx6
