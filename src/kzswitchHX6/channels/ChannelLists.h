#pragma once

// Caller channel names and path lists to the core library's physical names and back. A path
// list is paths separated by ","; a path is channel names joined by "->", optionally enclosed
// in "[" and "]". Only single channel names are trimmed; every failure throws.

#include <cstring>
#include <deque>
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
    // off again, the common case, costs two comparisons here; another pair, a lookup of each
    // name that differs from the last pair's (a multiplexer's common stays, so does a matrix
    // row while its columns are walked) and the joined text in storage reused from call to call.
    const std::string& joinPath(miivi::IviWrapperInterface& ivi, const char* channel1,
                                const char* channel2) {
        const bool sameFirst = isLast(lastChannel1_, channel1);
        const bool sameSecond = isLast(lastChannel2_, channel2);
        if (sameFirst && sameSecond) {
            return path_;
        }
        return joinAnew(ivi, channel1, channel2, sameFirst, sameSecond);
    }

private:
    // A trimmed name with its hash, computed once per lookup.
    struct Key {
        std::string_view name;
        size_t hash;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const noexcept { return key.hash; }
    };
    struct KeyEqual {
        bool operator()(const Key& a, const Key& b) const noexcept { return a.name == b.name; }
    };
    // What physicalName found.
    struct Found {
        std::string_view physical;
        // physical is a kept name (which ends at a NUL of its own), and the caller's text was
        // exactly that name, untrimmed.
        bool keptAsSpelled = false;
    };

    static bool isLast(std::string_view last, const char* name) {
        return last.data() != nullptr && name != nullptr && std::strcmp(last.data(), name) == 0;
    }
    // joinPath of a pair other than the last one; sameFirst and sameSecond tell which of its
    // names the caller spelled as the last pair's.
    const std::string& joinAnew(miivi::IviWrapperInterface& ivi, const char* channel1,
                                const char* channel2, bool sameFirst, bool sameSecond);
    // The physical name of a caller's name, in the kept names or else in scratch.
    Found physicalName(miivi::IviWrapperInterface& ivi, const char* name, std::string& scratch);

    // Node storage: the names do not move while views of them are kept.
    std::deque<std::string> names_;
    std::unordered_set<Key, KeyHash, KeyEqual> known_;
    // The last joined path, and each name of its pair that was a kept name spelled exactly so
    // by the caller (else empty, without data). path_ is the path of the pair the caller spells
    // as lastChannel1_ and lastChannel2_ when both are set.
    std::string path_;
    std::string_view lastChannel1_;
    std::string_view lastChannel2_;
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
