#include "sass/inputProcessor/ChannelAPIInputProcessor.h"

#include <algorithm>
#include <cstddef>

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "sass/inputProcessor/ConnectionListGrammar.h"
#include "sass/inputProcessor/InputErrors.h"
#include "sass/utility/stringUtilities.h"

namespace sass {

namespace {

[[noreturn]] void raiseDuplicateChannel(const std::string& name) {
    kzerr::ErrorBuilder error(seas_constants::ERR_CHANNEL_DUPLICATED_IN_PATH,
                              KZ_ERROR_LOCATION("seas_constants::ERR_CHANNEL_DUPLICATED_IN_PATH"));
    error.data().addUsageString("kUsageTypeDuplicateChannel", name);
    error.raise();
}

[[noreturn]] void raiseConnectionToItself(const std::string& name) {
    kzerr::ErrorBuilder error(seas_constants::ERR_CANNOT_CONNECT_TO_ITSELF,
                              KZ_ERROR_LOCATION("seas_constants::ERR_CANNOT_CONNECT_TO_ITSELF"));
    error.data().addUsageString("kUsageTypeChannelName", name);
    error.raise();
}

}  // namespace

std::vector<ChannelAction> ChannelAPIInputProcessor::parseConnectionList(const char* text,
                                                                         int32_t action) const {
    const std::string list = trimInput(text, seas_constants::ERR_INVALID_CONNECTION_LIST);
    // Every extra comma is reported before any item is looked at.
    const std::vector<std::string> items =
        splitCommaList(list, seas_constants::ERR_INVALID_CONNECTION_LIST);
    std::vector<ChannelAction> actions;
    actions.reserve(items.size());
    for (const std::string& item : items) {
        const StrippedItem stripped = stripBrackets(item);
        const std::vector<std::string> names =
            splitChannels(stripped.text, seas_constants::ERR_INVALID_CONNECTION_LIST);
        if (!stripped.isExplicit && names.size() > 2) {
            const std::string comment =
                "Explicit connection ' " + stripped.text + " ' Must be enclosed within []";
            kzerr::ErrorBuilder error(
                seas_constants::ERR_INVALID_CONNECTION_LIST,
                KZ_ERROR_LOCATION("seas_constants::ERR_INVALID_CONNECTION_LIST"));
            error.data().addComment(comment.c_str()).addElaboration(kAuxTermConnectionList);
            error.raise();
        }
        actions.push_back(makeChannelAction(action, stripped.isExplicit, names));
    }
    return actions;
}

ChannelAction ChannelAPIInputProcessor::parsePath(const char* text) const {
    const std::string path = trimInput(text, seas_constants::ERR_INVALID_SWITCH_PATH);
    // An empty hop is an extra comma, not a malformed path.
    const std::vector<std::string> hops =
        splitCommaList(path, seas_constants::ERR_INVALID_CONNECTION_LIST);
    return makeChannelAction(ChannelAction::kConnect, true, joinPathHops(hops));
}

std::string ChannelAPIInputProcessor::validateChannelName(const char* text, int32_t errorCode,
                                                          const char* elaborationTerm) const {
    const std::string name = text != nullptr ? trimWhiteSpace(text) : std::string();
    if (name.empty()) {
        kzerr::ErrorBuilder error(errorCode, KZ_ERROR_LOCATION("errorCode"));
        error.data().addElaboration(elaborationTerm);
        error.raise();
    }
    return topology_->channelNames.nameRange.coerce(name);
}

std::string trimChannelName(const char* channelName, const ChannelAPIInputProcessor& processor) {
    const std::string name = channelName != nullptr ? trimWhiteSpace(channelName) : std::string();
    return name.empty() ? name : processor.topology().channelNames.nameRange.coerce(name);
}

ChannelAction ChannelAPIInputProcessor::makeChannelAction(
    int32_t action, bool isExplicit, const std::vector<std::string>& names) const {
    const auto caselessIndexOf = [this](const std::string& written) {
        const std::string spelled = validateChannelName(
            written.c_str(), seas_constants::ERR_INVALID_CONNECTION_LIST, kAuxTermConnectionList);
        return topology_->channelNames.indexOf(spelled.c_str());
    };
    std::vector<ChannelIndex> path;
    path.reserve(names.size());
    for (size_t position = 0; position < names.size(); ++position) {
        const std::string& written = names[position];
        // A name spelled as the topology spells it needs no caseless match, which otherwise
        // finds the spelling or refuses the name.
        const size_t* exact = topology_->channelNames.findIndex(trimWhiteSpace(written));
        const ChannelIndex channel(exact != nullptr ? *exact : caselessIndexOf(written));
        const auto earlier = names.begin() + static_cast<std::ptrdiff_t>(position);
        if (std::find(names.begin(), earlier, written) != earlier) {
            raiseDuplicateChannel(written);
        }
        if (isExplicit) {
            const auto same = std::find(path.begin(), path.end(), channel);
            if (same != path.end()) {
                // A path that comes back to its first channel, as the hops of setPath refuse it.
                if (same == path.begin() && position + 1 == names.size()) {
                    raiseConnectionToItself(names.front());
                }
                raiseDuplicateChannel(written);
            }
        }
        path.push_back(channel);
    }
    return ChannelAction(std::move(path), isExplicit, action);
}

}  // namespace sass
