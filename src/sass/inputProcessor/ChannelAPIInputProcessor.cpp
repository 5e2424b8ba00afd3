/*
 * Turns connection-list and path texts into ChannelAction values resolved against the topology's
 * channel names. parseConnectionList first tries parseSinglePair, a fast path for a lone "a->b"
 * spelled exactly as the topology spells it. Every other text goes through the topology-free
 * grammar steps and then makeChannelAction, which maps each name to a channel index and refuses
 * repeats. The processor only reads the topology, and refusals are raised as kzerr exceptions.
 */
#include "sass/inputProcessor/ChannelAPIInputProcessor.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "sass/inputProcessor/ConnectionListGrammar.h"
#include "sass/inputProcessor/InputErrors.h"
#include "sass/utility/stringUtilities.h"

namespace sass {

namespace {

// Reports the name as written in the text, not in the topology's spelling.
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

// A name that no trimming would change: not empty, no white space at either end.
bool isBareName(const char* begin, const char* end) {
    // end[-1] is read only after begin != end has shown there is a character. "a " fails, so "a
    // ->b" goes to the general parser.
    return begin != end && !isWhiteSpace(*begin) && !isWhiteSpace(end[-1]);
}

}  // namespace

bool ChannelAPIInputProcessor::parseSinglePair(const char* text, ChannelIndex (&pair)[2]) const {
    // The common list, one pair "a->b" written as the topology spells both names, is what the
    // general parser would make of it; anything else is left to it, errors included.
    const size_t length = std::strlen(text);
    const char* const end = text + length;
    // An empty text, a bracketed item or any comma rules out a single pair.
    if (length == 0 || *text == '[' || std::memchr(text, ',', length) != nullptr) {
        return false;
    }
    const char* separator = std::strstr(text, kChannelSeparator);
    if (separator == nullptr) {
        return false;
    }
    const char* second = separator + std::strlen(kChannelSeparator);
    // A second separator means a chain such as "a->b->c", which the general parser refuses unless
    // it is bracketed.
    if (std::strstr(second, kChannelSeparator) != nullptr || !isBareName(text, separator) ||
        !isBareName(second, end)) {
        return false;
    }
    const std::string firstName(text, separator);
    const std::string secondName(second, end);
    // Equal names are left to makeChannelAction so that it raises its duplicate refusal.
    if (firstName == secondName) {
        return false;
    }
    // findIndex is exact, so a name differing only in case falls back to the general parser and
    // its caseless match. The second lookup runs only when the first name was found.
    const size_t* first = topology_->channelNames.findIndex(firstName);
    const size_t* last = first != nullptr ? topology_->channelNames.findIndex(secondName) : nullptr;
    if (last == nullptr) {
        return false;
    }
    pair[0] = ChannelIndex(*first);
    pair[1] = ChannelIndex(*last);
    return true;
}

std::vector<ChannelAction> ChannelAPIInputProcessor::parseConnectionList(const char* text,
                                                                         int32_t action) const {
    std::vector<ChannelAction> actions;
    parseConnectionList(text, action, actions);
    return actions;
}

void ChannelAPIInputProcessor::parseConnectionList(const char* text, int32_t action,
                                                   std::vector<ChannelAction>& actions) const {
    ChannelIndex pair[2];
    // A null text skips the fast path, and trimInput below refuses it as blank.
    if (text != nullptr && parseSinglePair(text, pair)) {
        if (actions.empty()) {
            actions.emplace_back(std::vector<ChannelIndex>(pair, pair + 2), false, action);
        } else {
            // Keeps exactly one element and reassigns it in place, so repeated single-pair calls
            // reuse its storage.
            actions.erase(actions.begin() + 1, actions.end());
            actions.front().assign(pair, pair + 2, false, action);
        }
        return;
    }
    // Cleared first, so actions from an earlier list never mix with this one.
    actions.clear();
    const std::string list = trimInput(text, seas_constants::ERR_INVALID_CONNECTION_LIST);
    // Every extra comma is reported before any item is looked at.
    const std::vector<std::string> items =
        splitCommaList(list, seas_constants::ERR_INVALID_CONNECTION_LIST);
    actions.reserve(items.size());
    for (const std::string& item : items) {
        const StrippedItem stripped = stripBrackets(item);
        const std::vector<std::string> names =
            splitChannels(stripped.text, seas_constants::ERR_INVALID_CONNECTION_LIST);
        // "a->b->c" without brackets gives three names and is refused here; "[a->b->c]" is
        // explicit and allowed.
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
}

ChannelAction ChannelAPIInputProcessor::parsePath(const char* text) const {
    // A blank path raises ERR_INVALID_SWITCH_PATH, while an extra comma between hops raises
    // ERR_INVALID_CONNECTION_LIST.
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
    // coerce is what maps the trimmed name to the topology's spelling or refuses it.
    return topology_->channelNames.nameRange.coerce(name);
}

std::string trimChannelName(const char* channelName, const ChannelAPIInputProcessor& processor) {
    const std::string name = channelName != nullptr ? trimWhiteSpace(channelName) : std::string();
    // Unlike validateChannelName, a null or blank name is no error here and comes back as an empty
    // string.
    return name.empty() ? name : processor.topology().channelNames.nameRange.coerce(name);
}

ChannelAction ChannelAPIInputProcessor::makeChannelAction(
    int32_t action, bool isExplicit, const std::vector<std::string>& names) const {
    // Used only when the exact lookup misses. It trims and validates the name, then looks up the
    // index by the spelling it gets back.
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
        // Only names before this position are searched, so the later of two equal texts is the one
        // reported.
        if (std::find(names.begin(), earlier, written) != earlier) {
            raiseDuplicateChannel(written);
        }
        // Only explicit paths compare resolved channels. In [a->b->A], where a and A are one
        // channel, the last name matches the first channel and is refused as a connection to
        // itself; [a->A->b] is refused as a duplicate.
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
