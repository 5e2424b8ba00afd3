#pragma once

#include <string>

#include "atat/Hooks.h"
#include "sass/topology/Topology.h"

namespace sass {

// The topology's initially connected channel pairs as "lower->higher" texts joined by ",".
// Reads no lock: the topology never changes.
class InitiallyConnectedChannelsGetter : public atat::Getter<std::string> {
public:
    InitiallyConnectedChannelsGetter(const Topology* topology, const ConnectionMap& pairs)
        : topology_(topology), pairs_(pairs) {}
    ~InitiallyConnectedChannelsGetter() override = default;

    void prepare(iattr::AttributeInterface<std::string>&) override {}
    void read(iattr::AttributeInterface<std::string>& attribute) override;

private:
    const Topology* topology_;
    const ConnectionMap& pairs_;
};

}  // namespace sass
