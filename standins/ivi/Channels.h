#pragma once

// A session's channel table: the physical names in order, the virtual names set by tests, and
// every name handed out, kept until the session goes.

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "ivi/IviStandin.h"

namespace ivistandin {

class ChannelTable {
public:
    // Replaces the table with the names of a ","-separated list (white space around a name is
    // dropped). An empty item in a non-empty list, or a name given twice, is refused.
    ViStatus build(const std::string& list, bool allowUnlisted);

    // The physical name of a physical or virtual name (exact match; physical names first).
    // Null for "" and unknown names; with unlisted channels allowed, an unknown name is its own.
    const char* coerce(const std::string& name);
    // Null outside 1 to the number of channels.
    const char* nth(ViInt32 index);
    ViInt32 count() const { return static_cast<ViInt32>(physical_.size()); }
    // The first virtual name set for a physical name, or the name itself; null when the name
    // is not a channel of the table (unless unlisted channels are allowed).
    const char* userName(const std::string& physical);

    // Null physical removes the virtual name.
    void setVirtual(const std::string& name, const char* physical);

private:
    bool isPhysical(const std::string& name) const;
    const char* keep(const std::string& name);

    std::vector<std::string> physical_;
    // physical_ again, for lookups that do not walk the table, each with its kept text.
    std::unordered_map<std::string, const char*> physicalNames_;
    bool allowUnlisted_ = false;
    std::vector<std::pair<std::string, std::string>> virtual_;
    // Node storage: the names handed out never move, not even when the set rehashes.
    std::unordered_set<std::string> kept_;
};

}  // namespace ivistandin
