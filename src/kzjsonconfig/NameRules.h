#pragma once

#include <string>
#include <vector>

#include "kzjsonconfig/JSONStorageLocation.h"

namespace kzjsonconfig {

class ConfigurationData;

// The string member `key` of every entry's section at `location`, in token order; entries
// without it are skipped, a member of another type raises -52004. With "alias" and the
// persisted section: the aliases in use.
std::vector<std::string> collectStrings(const char* key, JSONStorageLocation location,
                                        const ConfigurationData& data);

// Whether a name of the list equals `name` ignoring case (full Unicode folding).
bool containsCaseless(const std::string& name, const std::vector<std::string>& names);

// The alias itself when it already ends in "_" and digits, otherwise the alias and "_1".
std::string suffixCandidate(const std::string& alias);

// The candidate when no name takes it (ignoring case); otherwise its trailing decimal digits
// (none counting as 0) counted up until prefix and digits are free.
std::string makeUniqueName(const std::vector<std::string>& names, const std::string& candidate);

}  // namespace kzjsonconfig
