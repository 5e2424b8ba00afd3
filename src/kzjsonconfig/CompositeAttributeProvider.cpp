/*
 * Passes one provide call to each added child in the order they were added; the list only grows
 * and holds raw pointers.
 */
#include "kzjsonconfig/CompositeAttributeProvider.h"

namespace kzjsonconfig {

void CompositeAttributeProvider::provide(DeviceIteratorInterface* device, ConfigurationData& data,
                                         cJSON* persisted, cJSON* volatileSection) {
    for (AttributeProviderInterface* child : children_) {
        child->provide(device, data, persisted, volatileSection);
    }
}

void CompositeAttributeProvider::add(AttributeProviderInterface* child) {
    children_.push_back(child);
}

}  // namespace kzjsonconfig
