#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ascapsu {

// Shape of one topology. Subclasses name the topologies; maps hold the base part by value.
class TopologyCaps {
public:
    virtual ~TopologyCaps() = default;
    TopologyCaps(const TopologyCaps&) = default;
    TopologyCaps& operator=(const TopologyCaps&) = default;

    std::vector<std::string> auxNames;  // empty on every topology, not read
    int32_t wires = 0;                  // wire mode, 1 or 2
    int32_t rows = 0;
    int32_t columns = 0;
    int32_t banks = 0;

protected:
    TopologyCaps(int32_t wireMode, int32_t rowCount, int32_t columnCount, int32_t bankCount)
        : wires(wireMode), rows(rowCount), columns(columnCount), banks(bankCount) {}
};

// Topologies of a model by name; std::string orders byte by byte.
using TopologyCapsMap = std::map<std::string, TopologyCaps>;

// Builds the map from topology subclasses that each carry their name in kName.
template <class... Topologies>
struct TopologyList {
    static TopologyCapsMap build() {
        TopologyCapsMap map;
        (static_cast<void>(
             map.emplace(Topologies::kName, static_cast<const TopologyCaps&>(Topologies{}))),
         ...);
        return map;
    }
};

}  // namespace ascapsu
