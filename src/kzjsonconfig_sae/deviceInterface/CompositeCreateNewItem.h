#pragma once

#include <vector>

#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

#include "kzjsonconfig_sae/deviceInterface/CreateNewItemInterface.h"

namespace kzjsonconfig_sae {

// Runs its steps in the order they were added; the first failure ends the request.
class CompositeCreateNewItem : public CreateNewItemInterface, private boost::noncopyable {
public:
    // Takes ownership of `child`, also when the append fails.
    void add(CreateNewItemInterface* child);

    void create(const sysapix::PropertyBagHandle& request,
                const kzjsonconfig::ConfigurationData& document, std::set<uint32_t>& consumed,
                cJSON* persisted) override;

private:
    std::vector<boost::shared_ptr<CreateNewItemInterface>> children_;
};

}  // namespace kzjsonconfig_sae
