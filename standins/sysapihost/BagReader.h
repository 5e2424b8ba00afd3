#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "sysapihost/BagValue.h"

namespace sysapihost {

// A call that a reader made failed.
struct ReadFailure : std::runtime_error {
    ReadFailure(const std::string& call, HRESULT result);
    HRESULT result;
};

// Every value of a bag, read through its interface as the service reads the expert's bags.
BagValues readBag(IpqSysPropertyBag4* bag);
// Its modified tags, ascending.
std::vector<uint32_t> readModifiedTags(IpqSysPropertyBag4* bag);

// The rest of an enumerator, one element per call; null reads as empty.
std::vector<std::string> readNames(IpqSysEnumStringList* names);
std::vector<uint32_t> readTags(IpqSysEnumPropertyTag* tags);

}  // namespace sysapihost
