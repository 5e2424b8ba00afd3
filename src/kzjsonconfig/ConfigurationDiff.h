#pragma once

#include <map>
#include <string>
#include <vector>

#include "kzjsonconfig/ConfigurationData.h"

namespace kzjsonconfig {

// The changes between two documents by kind, each list in token order; kinds without a token
// are absent.
enum ChangeKind {
    kDeviceAdded = 1,
    kDeviceRemoved = 2,
    kDeviceChanged = 3,
};
using ChangeMap = std::map<int, std::vector<std::string>>;

// Tokens of `newer` that `older` lacks are added, of `older` that `newer` lacks removed, and of
// both with unequal entries (DeviceEntry's equality) changed.
ChangeMap diff(const ConfigurationData& older, const ConfigurationData& newer);

}  // namespace kzjsonconfig
