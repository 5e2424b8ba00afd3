/*
 * Carries out one module's channel requests. User text is parsed or validated first; the
 * device-wide switch-state lock is then taken, the path finder and action writers work against the
 * session's switch state, and writes are committed before release. Reads such as getPath and
 * canConnect release without commit. Both writers queue their relay command words on the same
 * lock, so one commit sends a whole request.
 */
#include "sass/apis/ChannelAPI.h"

#include <cstddef>
#include <vector>

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "sass/apis/ChannelErrors.h"
#include "sass/apis/PathStatus.h"
#include "sass/apis/PathText.h"
#include "sass/inputProcessor/InputErrors.h"
#include "sass/kernelResourceLock/AutoSwitchStateBufferLock.h"
#include "sass/utility/ErrorCodes.h"
#include "sass/utility/stringUtilities.h"

namespace sass {

// pathFinder_ and relayActionWriter_ are declared before channelActionWriter_, so both exist when
// it is built from them.
ChannelAPI::ChannelAPI(kzhx6::iInterfaceProxy_switch* proxy, const RelayStepSequencer& sequencer,
                       const CommandCombinerInterface& combiner,
                       const CommandAssemblerInterface& assembler, const Topology& topology,
                       RelayDriveBookkeeper& bookkeeper, SwitchState& switchState)
    : proxy_(proxy),
      topology_(topology),
      inputProcessor_(&topology),
      pathFinder_(switchState, topology),
      relayActionWriter_(sequencer, combiner, assembler, topology.initialCloseRelays, bookkeeper,
                         switchState.relayStates),
      channelActionWriter_(topology, pathFinder_, relayActionWriter_, switchState) {}

void ChannelAPI::connect(const char* connectionList) {
    writeList(connectionList, ChannelAction::kConnect);
}

void ChannelAPI::disconnect(const char* connectionList) {
    writeList(connectionList, ChannelAction::kDisconnect);
}

// Shared by connect and disconnect; action is applied to every item of the list.
void ChannelAPI::writeList(const char* connectionList, int32_t action) {
    // Threads that share the session parse at once, before the lock: each parses into a list of
    // its own, the kept one when it is free.
    const SpareLoan<std::vector<ChannelAction>> parsed(parseLists_);
    constexpr size_t kKeptActions = 64;
    // The size checked here is what the loaned list kept from its previous parse. For example, a
    // list left with 100 actions has its memory freed, while one left with 64 keeps its memory.
    if (parsed->size() > kKeptActions) {
        // A long list once is not worth its memory for the life of the session.
        std::vector<ChannelAction>().swap(*parsed);
    }
    inputProcessor_.parseConnectionList(connectionList, action, *parsed);
    writeLocked(*parsed);
}

void ChannelAPI::setPath(const char* path) {
    // A single explicit path becomes a one-action list through the same locked write.
    writeLocked({inputProcessor_.parsePath(path)});
}

void ChannelAPI::getPath(const char* channel1, const char* channel2, size_t bufferSize,
                         size_t* bufferSizeNeeded, char* buffer) {
    // Read-only: the lock is released without commit.
    AutoSwitchStateBufferLock lock(proxy_, false);
    // channel2 is resolved first, so when both names are bad the error names channel2.
    const ChannelIndex second = channelOf(channel2);
    const ChannelIndex first = channelOf(channel1);
    const PathSearchResult found = pathFinder_.findPath(first, second);
    // A pair that is only a hop inside a longer path exists, but it is no path of its own.
    if (found.status != kPathExists || found.path.empty()) {
        kzerr::ErrorBuilder error(seas_constants::ERR_NO_SUCH_PATH,
                                  KZ_ERROR_LOCATION("seas_constants::ERR_NO_SUCH_PATH"));
        error.data();
        error.raise();
    }
    copyStringToBuffer(formatPathText(found.path, topology_.channelNames), bufferSize,
                       bufferSizeNeeded, buffer);
    lock.release();
}

void ChannelAPI::getChannelName(uint64_t index, size_t bufferSize, size_t* bufferSizeNeeded,
                                char* buffer) {
    // Channel indices count from 1. With 10 channels, index 1 gives nameOf(0) and 10 gives
    // nameOf(9), while 0 and 11 are refused.
    if (index == 0 || index > topology_.channelNames.size()) {
        kzerr::ErrorBuilder error(seas_constants::ERR_INVALID_VALUE,
                                  KZ_ERROR_LOCATION("seas_constants::ERR_INVALID_VALUE"));
        error.data().addUsageUInt64("kUsageTypeInvalidValue", index);
        error.raise();
    }
    copyStringToBuffer(topology_.channelNames.nameOf(static_cast<size_t>(index - 1)), bufferSize,
                       bufferSizeNeeded, buffer);
}

void ChannelAPI::disconnectAll() {
    // Every step of the reset queues on this one lock, so the whole reset goes to the driver in a
    // single commit.
    AutoSwitchStateBufferLock lock(proxy_, false);
    resetToInitialState(lock);
    lock.commit();
    lock.release();
}

void ChannelAPI::resetToInitialState(AutoSwitchStateBufferLockInterface& lock) {
    // Paths are disconnected first, so their stored rows are gone before the relays under them are
    // opened.
    channelActionWriter_.disconnectAllPaths(lock);
    relayActionWriter_.openAllClosedRelays(lock);
    relayActionWriter_.closeInitialStateRelays(lock);
    channelActionWriter_.connectInitiallyConnectedChannels(lock);
}

void ChannelAPI::canConnect(const char* channel1, const char* channel2, int32_t* pathCapability) {
    // Checked before the names, so a null output is reported even when the names are also bad.
    if (pathCapability == nullptr) {
        kzerr::ErrorBuilder error(seas_constants::ERR_NULL_POINTER,
                                  KZ_ERROR_LOCATION("seas_constants::ERR_NULL_POINTER"));
        error.data().addComment("pathStatus ptr is null");
        error.raise();
    }
    const ChannelIndex first = channelOf(channel1);
    const ChannelIndex second = channelOf(channel2);
    // Compared as indices after lookup, so two spellings of one channel also count as the same.
    if (first == second) {
        *pathCapability = kPathUnsupported;
        return;
    }
    // The lock covers only the search, and the result is written after release.
    AutoSwitchStateBufferLock lock(proxy_, false);
    const int32_t status = pathFinder_.findPath(first, second).status;
    lock.release();
    *pathCapability = status;
}

void ChannelAPI::writeLocked(const std::vector<ChannelAction>& actions) {
    // If the writer refuses, the lock ends uncommitted and nothing reaches the driver.
    AutoSwitchStateBufferLock lock(proxy_, false);
    channelActionWriter_.write(actions, lock);
    lock.commit();
    lock.release();
}

// The validated spelling is looked up in the topology's channel names.
ChannelIndex ChannelAPI::channelOf(const char* name) const {
    const std::string spelled = inputProcessor_.validateChannelName(
        name, seas_constants::ERR_INVALID_VALUE, kAuxTermEmptyString);
    return ChannelIndex(topology_.channelNames.indexOf(spelled.c_str()));
}

}  // namespace sass
