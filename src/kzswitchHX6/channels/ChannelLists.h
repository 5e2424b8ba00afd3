#pragma once

// Caller channel names and path lists to the core library's physical names and back. A path
// list is paths separated by ","; a path is channel names joined by "->", optionally enclosed
// in "[" and "]". Only single channel names are trimmed; every failure throws.

#include <string>

#include "miivi/iviwrapper/IviWrapperInterface.h"

namespace kzswitchhx6 {

// The physical name of a caller's (possibly virtual) channel name; NULL gives "" unasked.
std::string resolveChannelName(miivi::IviWrapperInterface& ivi, const char* name);
// The caller's name of a physical channel name; NULL gives "" unasked.
std::string userChannelName(miivi::IviWrapperInterface& ivi, const char* name);
// The path between two caller channels, in physical names.
std::string joinPath(miivi::IviWrapperInterface& ivi, const char* channel1, const char* channel2);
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
