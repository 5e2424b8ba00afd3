/*
 * Keys channel pairs so that the order in which a pair is written does not matter.
 */
#pragma once

#include "sass/structures/ChannelIndex.h"

namespace sass {

// An unordered pair of channels, the key of a topology's connection maps: "a->b" and "b->a"
// give the same key.
class DirectlyConnectableChannels {
public:
    // Stores the smaller index in lower: both (5, 2) and (2, 5) give lower 2 and upper 5, so the
    // two spellings of a pair compare equal.
    DirectlyConnectableChannels(ChannelIndex first, ChannelIndex second)
        : lower(first < second ? first : second), upper(first < second ? second : first) {}
    DirectlyConnectableChannels(const DirectlyConnectableChannels&) = default;
    DirectlyConnectableChannels& operator=(const DirectlyConnectableChannels&) = default;
    virtual ~DirectlyConnectableChannels() = default;

    ChannelIndex lower;
    ChannelIndex upper;

    // Orders by lower, then by upper, which is a strict weak order that agrees with operator== as
    // std::map keys need. For example, {1, 9} sorts before {2, 3}.
    friend bool operator<(const DirectlyConnectableChannels& lhs,
                          const DirectlyConnectableChannels& rhs) {
        return lhs.lower < rhs.lower || (lhs.lower == rhs.lower && lhs.upper < rhs.upper);
    }
    friend bool operator==(const DirectlyConnectableChannels& lhs,
                           const DirectlyConnectableChannels& rhs) {
        return lhs.lower == rhs.lower && lhs.upper == rhs.upper;
    }
    friend bool operator!=(const DirectlyConnectableChannels& lhs,
                           const DirectlyConnectableChannels& rhs) {
        return !(lhs == rhs);
    }
};

}  // namespace sass
