#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "sass/structures/ChannelIndex.h"

namespace sass {

// One requested connection or disconnection between two channels: an implicit route (only the
// two ends) or an explicit path (every channel of the route, from one end to the other).
class ChannelAction {
public:
    static constexpr int32_t kConnect = 0;
    static constexpr int32_t kDisconnect = 1;

    ChannelAction(std::vector<ChannelIndex> path, bool isExplicit, int32_t action)
        : path_(std::move(path)), explicit_(isExplicit), action_(action) {}
    ChannelAction(const ChannelAction&) = default;
    ChannelAction(ChannelAction&&) = default;
    ChannelAction& operator=(const ChannelAction&) = default;
    ChannelAction& operator=(ChannelAction&&) = default;
    virtual ~ChannelAction() = default;

    // Becomes the action [first, last), isExplicit, action in place: the path keeps its storage,
    // so a list of actions kept from one operation to the next stops allocating.
    void assign(const ChannelIndex* first, const ChannelIndex* last, bool isExplicit,
                int32_t action) {
        path_.assign(first, last);
        explicit_ = isExplicit;
        action_ = action;
    }

    const std::vector<ChannelIndex>& path() const { return path_; }
    // Set for an explicit route and for every resolved action.
    bool isExplicit() const { return explicit_; }
    // kConnect or kDisconnect.
    int32_t action() const { return action_; }

private:
    std::vector<ChannelIndex> path_;
    bool explicit_;
    int32_t action_;
};

}  // namespace sass
