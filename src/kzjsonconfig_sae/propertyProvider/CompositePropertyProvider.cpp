/*
 * Fans every provider call out to the owned children in the order they were added. `handles` stops
 * at the first child that claims the tag. The other calls visit every child, and
 * `updateProperties` and `setProperties` combine the children's change results by OR.
 */
#include "kzjsonconfig_sae/propertyProvider/CompositePropertyProvider.h"

namespace kzjsonconfig_sae {

// Resets the children one by one, the first added first.
CompositePropertyProvider::~CompositePropertyProvider() {
    for (auto& child : children_) {
        child.reset();
    }
}

void CompositePropertyProvider::addProvider(std::unique_ptr<PropertyProviderInterface>& holder) {
    // Room first, so that a failure leaves the child with the caller.
    if (children_.size() == children_.capacity()) {
        // The capacity grows from 0 to 8, then doubles: 8 becomes 16. If `reserve` throws, the
        // holder has not been touched yet. After it succeeds, `push_back` needs no reallocation.
        children_.reserve(children_.empty() ? 8 : 2 * children_.size());
    }
    children_.push_back(std::move(holder));
}

int32_t CompositePropertyProvider::handles(uint32_t tag) {
    for (const auto& child : children_) {
        if (const int32_t answer = child->handles(tag); answer != kNotHandled) {
            return answer;
        }
    }
    return kNotHandled;
}

void CompositePropertyProvider::invalidate() {
    for (const auto& child : children_) {
        child->invalidate();
    }
}

void CompositePropertyProvider::writeProperties(IpqSysPropertyBag4* bag) {
    for (const auto& child : children_) {
        child->writeProperties(bag);
    }
}

void CompositePropertyProvider::refresh() {
    for (const auto& child : children_) {
        child->refresh();
    }
}

bool CompositePropertyProvider::updateProperties(const std::vector<uint32_t>& tags) {
    bool changed = false;
    for (const auto& child : children_) {
        // The child is called before the `||`, so short-circuiting never skips a later child once
        // one has reported a change.
        changed = child->updateProperties(tags) || changed;
    }
    return changed;
}

void CompositePropertyProvider::setProperties(IpqSysPropertyBag4* request,
                                              const std::vector<uint32_t>& tags,
                                              bool validateOnly, std::set<uint32_t>& consumed,
                                              bool* changed, std::string* message) {
    for (const auto& child : children_) {
        // A fresh flag for each child means a child that leaves it unwritten counts as unchanged.
        // `*changed` is only ever set to true here, never cleared.
        bool childChanged = false;
        child->setProperties(request, tags, validateOnly, consumed, &childChanged, message);
        if (childChanged && changed != nullptr) {
            *changed = true;
        }
    }
}

}  // namespace kzjsonconfig_sae
