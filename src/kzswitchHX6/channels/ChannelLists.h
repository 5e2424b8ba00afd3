#pragma once

// Caller channel names and path lists to the core library's physical names and back. A path
// list is paths separated by ","; a path is channel names joined by "->", optionally enclosed
// in "[" and "]". Only single channel names are trimmed; every failure throws.

#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "miivi/iviwrapper/IviWrapperInterface.h"

namespace kzswitchhx6 {

// The physical name of a caller's (possibly virtual) channel name; NULL gives "" unasked.
std::string resolveChannelName(miivi::IviWrapperInterface& ivi, const char* name);
// The caller's name of a physical channel name; NULL gives "" unasked.
std::string userChannelName(miivi::IviWrapperInterface& ivi, const char* name);
// The path between two caller channels, in physical names.
std::string joinPath(miivi::IviWrapperInterface& ivi, const char* channel1, const char* channel2);

// resolveChannelName and joinPath over one channel table of the engine, remembering the names
// that the engine coerced to themselves: those are the table's physical names, and they stay so
// until the table is rebuilt, which must drop this object with it. A virtual name always asks
// the engine, whose mapping may change. Not locked: used under the engine's session lock.
class PhysicalChannelNames {
public:
    std::string resolve(miivi::IviWrapperInterface& ivi, const char* name);
    // The text stays valid until the next joinPath on this object. Switching one pair on and
    // off again, the common case, costs two comparisons here.
    const std::string& joinPath(miivi::IviWrapperInterface& ivi, const char* channel1,
                                const char* channel2) {
        if (lastPair_ && channel1 != nullptr && channel2 != nullptr &&
            std::strcmp(lastPair_->channel1.c_str(), channel1) == 0 &&
            std::strcmp(lastPair_->channel2.c_str(), channel2) == 0) {
            return lastPair_->path;
        }
        return joinAnew(ivi, channel1, channel2);
    }

private:
    // joinPath of a pair other than the last remembered one.
    const std::string& joinAnew(miivi::IviWrapperInterface& ivi, const char* channel1,
                                const char* channel2);
    // The physical name, in the kept names (kept then true) or else in scratch.
    std::string_view physicalName(miivi::IviWrapperInterface& ivi, const char* name,
                                  std::string& scratch, bool& kept);

    // The last pair of kept names joined, as the caller spelled it.
    struct JoinedPair {
        std::string channel1;
        std::string channel2;
        std::string path;
    };

    // Node storage: the names do not move while views of them are kept.
    std::deque<std::string> names_;
    std::unordered_set<std::string_view> known_;
    std::optional<JoinedPair> lastPair_;
    // The path of a pair that is not remembered; its storage is reused from call to call.
    std::string joined_;
};

// Refuses NULL and a name that lists more than one relay.
void requireSingleRelayName(const char* relayName);
// A caller's path list in physical names; NULL gives "".
std::string normalizePathList(miivi::IviWrapperInterface& ivi, const char* list);
// A path list of physical names in the caller's names; NULL gives "".
std::string normalizePathListToUserNames(miivi::IviWrapperInterface& ivi, const char* list);
// Every item of the list with each of its names converted; items and brackets stay.
std::string parsePathList(const std::string& list, bool toUserNames,
                          miivi::IviWrapperInterface& ivi);
// Takes the brackets off an item that starts with "["; such an item must end with "]".
bool stripBrackets(std::string& item);

}  // namespace kzswitchhx6
