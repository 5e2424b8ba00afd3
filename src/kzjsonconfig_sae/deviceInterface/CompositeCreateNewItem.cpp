/*
 * Keeps added steps as shared owners and forwards each create call to them in order, with the same
 * arguments.
 */
#include "kzjsonconfig_sae/deviceInterface/CompositeCreateNewItem.h"

namespace kzjsonconfig_sae {

void CompositeCreateNewItem::add(CreateNewItemInterface* child) {
    // Wrapped before push_back so the child is deleted if the append throws.
    boost::shared_ptr<CreateNewItemInterface> owned(child);
    children_.push_back(std::move(owned));
}

void CompositeCreateNewItem::create(const sysapix::PropertyBagHandle& request,
                                    const kzjsonconfig::ConfigurationData& document,
                                    std::set<uint32_t>& consumed, cJSON* persisted) {
    // An exception from one child ends the loop; later children do not run.
    for (const auto& child : children_) {
        child->create(request, document, consumed, persisted);
    }
}

}  // namespace kzjsonconfig_sae
