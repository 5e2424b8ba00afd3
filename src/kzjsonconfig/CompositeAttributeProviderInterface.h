#pragma once

#include "kzjsonconfig/AttributeProviderInterface.h"

namespace kzjsonconfig {

// An attribute provider that runs a list of providers in turn.
class CompositeAttributeProviderInterface : public AttributeProviderInterface {
public:
    // Appends the child, which must outlive the composite; a child added twice runs twice.
    virtual void add(AttributeProviderInterface* child) = 0;
};

}  // namespace kzjsonconfig
