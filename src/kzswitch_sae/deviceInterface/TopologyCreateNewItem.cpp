/*
 * Decides the configured topology of a new simulated module and stores it. The model number comes
 * from the request's model name through the mapper. A topology given in the request is checked
 * against the capability registry's topology names for that model. Without one, the model's
 * default is used. Either way the result is written to the persisted section under the
 * configured-topology key.
 */
#include "kzswitch_sae/deviceInterface/TopologyCreateNewItem.h"

#include <cstdint>
#include <string>

#include "capabilities/CapabilityRegistry.h"
#include "errors/ComponentName.h"
#include "kzjsonconfig/SectionMember.h"
#include "kzjsonconfig_sae/ModelNameAndModelNumberMapperInterface.h"
#include "kzjsonlh/JsonDocument.h"
#include "kzswitch_sae/DefaultTopology.h"
#include "kzswitch_sae/SwitchKeys.h"
#include "sysapix/HResultException.h"
#include "sysapix/propbag/PropertyBagHandle.h"

namespace kzswitch_sae {

namespace {

constexpr uint32_t kModelTag = 0x1006000;
constexpr uint32_t kTopologyTag = 0x10004000;
// HasTag reports presence as an HRESULT, so presence is tested by comparing the result with zero.
constexpr HRESULT kS_OK = 0;

const sysapix::SourceLocation kUnknownTopology{__FILE__, 41, kzerr::kComponentName};

}  // namespace

void TopologyCreateNewItem::create(const sysapix::PropertyBagHandle& request,
                                   const kzjsonconfig::ConfigurationData& /*document*/,
                                   std::set<uint32_t>& consumed, cJSON* persisted) {
    // The model tag was consumed by the step before.
    const uint32_t modelNumber =
        mapper_->getModelNumber(request.get<std::string>(kModelTag).c_str());
    std::string topology;
    if (request.get()->HasTag(kTopologyTag) == kS_OK) {
        topology = request.get<std::string>(kTopologyTag);
        const ascapsu::CapabilitiesInterface* capabilities =
            ascapsu::capabilitiesForProductId(ascapsu::capabilityRegistry(), modelNumber);
        // Names are matched exactly: the driver opens a module in the topology as stored.
        if (capabilities == nullptr || capabilities->getTopologyCaps().count(topology) == 0) {
            // This is thrown before anything is written or marked consumed, so a rejected request
            // leaves this step's persisted member and the consumed set as they were.
            throw sysapix::ValidationValueException(kUnknownTopology);
        }
        consumed.insert(kTopologyTag);
    } else {
        topology = defaultTopologyName(modelNumber);
    }
    kzjsonconfig::setMember(persisted, keys::configured_topology,
                            kzjsonlh::createString(topology));
}

}  // namespace kzswitch_sae
