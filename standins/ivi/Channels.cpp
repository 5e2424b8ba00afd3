/*
 * Implements a session's channel table: build parses a list into ordered physical names, and
 * setVirtual keeps virtual aliases. coerce, nth and userName map names, and every pointer they
 * return comes from keep. Because kept_ is never cleared, a returned text stays valid after later
 * rebuilds and alias changes.
 */
#include "Channels.h"

#include <algorithm>

#include "Texts.h"

namespace ivistandin {

// "a, b ,c" gives a, b, c. "a,,b", a trailing comma and "a,a" are refused. An empty or blank list
// gives an empty table. On refusal nothing has been swapped in yet, so the old table stays
// unchanged.
ViStatus ChannelTable::build(const std::string& list, bool allowUnlisted) {
    std::vector<std::string> names;
    std::unordered_set<std::string> nameSet;
    if (!trimmed(list).empty()) {
        size_t start = 0;
        while (true) {
            const size_t comma = list.find(',', start);
            // On the last item comma is npos, so substr takes the rest of the list.
            const std::string name = trimmed(list.substr(start, comma - start));
            if (name.empty() || !nameSet.insert(name).second) {
                return IVISTANDIN_ERROR_BAD_PARAMETER;
            }
            names.push_back(name);
            if (comma == std::string::npos) {
                break;
            }
            start = comma + 1;
        }
    }
    // Earlier kept texts are not released, so pointers handed out before the rebuild remain valid.
    std::unordered_map<std::string, const char*> kept;
    for (const std::string& name : names) {
        kept.emplace(name, keep(name));
    }
    physical_.swap(names);
    physicalNames_.swap(kept);
    allowUnlisted_ = allowUnlisted;
    return VI_SUCCESS;
}

const char* ChannelTable::coerce(const std::string& name) {
    if (name.empty()) {
        return nullptr;
    }
    const auto physical = physicalNames_.find(name);
    if (physical != physicalNames_.end()) {
        return physical->second;
    }
    // Physical names are checked first. A virtual name whose target is not a physical channel
    // gives null, even when unlisted names are allowed.
    for (const auto& entry : virtual_) {
        if (entry.first == name) {
            return isPhysical(entry.second) ? keep(entry.second) : nullptr;
        }
    }
    return allowUnlisted_ ? keep(name) : nullptr;
}

const char* ChannelTable::nth(ViInt32 index) {
    if (index < 1 || static_cast<size_t>(index) > physical_.size()) {
        return nullptr;
    }
    // The index is 1-based: index 1 returns physical_[0].
    return keep(physical_[static_cast<size_t>(index) - 1]);
}

const char* ChannelTable::userName(const std::string& physical) {
    if (!isPhysical(physical)) {
        return allowUnlisted_ && !physical.empty() ? keep(physical) : nullptr;
    }
    // Virtual names are searched in the order they were first set, so the earliest alias of that
    // physical name wins.
    for (const auto& entry : virtual_) {
        if (entry.second == physical) {
            return keep(entry.first);
        }
    }
    return keep(physical);
}

// The target is not checked here; coerce checks it on each lookup. Setting an existing name again
// changes its target and keeps its place in the order.
void ChannelTable::setVirtual(const std::string& name, const char* physical) {
    const auto found = std::find_if(virtual_.begin(), virtual_.end(),
                                    [&](const auto& entry) { return entry.first == name; });
    if (physical == nullptr) {
        if (found != virtual_.end()) {
            virtual_.erase(found);
        }
    } else if (found != virtual_.end()) {
        found->second = physical;
    } else {
        virtual_.emplace_back(name, physical);
    }
}

bool ChannelTable::isPhysical(const std::string& name) const {
    return physicalNames_.count(name) != 0;
}

const char* ChannelTable::keep(const std::string& name) {
    // For a name already kept, insert returns the existing element, so the same name always yields
    // the same pointer.
    return kept_.insert(name).first->c_str();
}

}  // namespace ivistandin
