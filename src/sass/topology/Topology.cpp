#include "sass/topology/Topology.h"

#include "sass/utility/ErrorCodes.h"

namespace sass {

Topology::Topology(const std::vector<std::string>& names)
    : channelNames(names.begin(), names.end(), kUnknownChannelNameCode) {}

}  // namespace sass
