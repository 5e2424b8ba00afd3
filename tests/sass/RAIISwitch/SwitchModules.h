#pragma once

// Modules for the switch core's tests: simulated ones that record what reaches them, stand-in
// driver modules, and the objects a session builds over a module.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "capabilities/CapabilitiesInterface.h"
#include "capabilities/CapabilityRegistry.h"
#include "kzdriver/StandinDriver.h"
#include "kzhx6/command/HX6CommandAssembler.h"
#include "kzhx6_driverSharedSource/kernelInterface/tInterfaceProxy_kzhx6.h"
#include "kzvold/StatusCodes.h"
#include "kzvold/tStatus.h"
#include "sass/RAIISwitch/RAIISwitch.h"
#include "sass/apis/ChannelAPI.h"
#include "sass/apis/RelayAPI.h"
#include "sass/apis/RelayCountAPI.h"
#include "sass/apis/SettleClock.h"
#include "sass/apis/SoftResetAPI.h"
#include "sass/command/NullCommandCombiner.h"
#include "sass/command/RelayDriveBookkeeper.h"
#include "sass/command/RelayStepSequencer.h"
#include "sass/kernelResourceLock/AutoSwitchStateBufferLock.h"
#include "sass/simulatedInterfaceProxy/SimulatedInterfaceProxy_switch.h"

namespace swtest {

// The capabilities of a model by its number (6610 ...).
inline const ascapsu::CapabilitiesInterface& capabilitiesOf(uint32_t model) {
    return *ascapsu::capabilitiesForProductId(ascapsu::capabilityRegistry(),
                                              kzdriver::findModel(model)->productId);
}

// Every model number with each of its topology names.
struct ModelTopology {
    uint32_t model;
    std::string name;
};
inline std::vector<ModelTopology> allModelTopologies() {
    std::vector<ModelTopology> result;
    for (const kzdriver::ModelIdentity& identity : kzdriver::models()) {
        for (const auto& entry : capabilitiesOf(identity.model).getTopologyCaps()) {
            result.push_back({identity.model, entry.first});
        }
    }
    return result;
}

// One release of the switch-state lock.
struct Unlock {
    std::vector<uint32_t> words;
    bool commit;
};

// A simulated module that records its locks, releases and mappings, and can refuse to map.
class RecordingSimulatedModule : public sass::SimulatedInterfaceProxy_switch {
public:
    explicit RecordingSimulatedModule(uint32_t settlingTime = 3000,
                                      nKZVOLDS100::tStatus&& status = nKZVOLDS100::tStatus())
        : sass::SimulatedInterfaceProxy_switch(nullptr, 0, settlingTime, 0, status) {}

    void lock(nKZVOLDS100::tStatus& status) override {
        ++locks;
        sass::SimulatedInterfaceProxy_switch::lock(status);
    }
    void lockForReset(nKZVOLDS100::tStatus& status) override {
        ++resetLocks;
        sass::SimulatedInterfaceProxy_switch::lockForReset(status);
    }
    void setSwitchStateBufferSize(uint32_t size, nKZVOLDS100::tStatus& status) override {
        ++sizeRequests;
        sass::SimulatedInterfaceProxy_switch::setSwitchStateBufferSize(size, status);
    }
    void executeCommandsAndUnlock(const uint32_t* words, uint32_t count, bool commit,
                                  nKZVOLDS100::tStatus& status) override {
        unlocks.push_back({std::vector<uint32_t>(words, words + count), commit});
        sass::SimulatedInterfaceProxy_switch::executeCommandsAndUnlock(words, count, commit,
                                                                       status);
    }
    void* map(uint16_t window, uint64_t length, int32_t mode,
              kzhx6::nKZVOLD000::MemoryMapping& mapping, nKZVOLDS100::tStatus& status) override {
        if (failMaps) {
            KZVOLD_SET_STATUS(status, nKZVOLDS100::kzvolderr_resourceNotFound);
            return nullptr;
        }
        ++maps;
        return sass::SimulatedInterfaceProxy_switch::map(window, length, mode, mapping, status);
    }
    void unmap(kzhx6::nKZVOLD000::MemoryMapping& mapping) override {
        unmaps += mapping.address != nullptr ? 1 : 0;
        sass::SimulatedInterfaceProxy_switch::unmap(mapping);
    }

    // The committed buffer as a caller sees it under a fresh lock (recorded like any other).
    std::vector<uint8_t> committedBytes() {
        sass::AutoSwitchStateBufferLock lock(this, false);
        nKZVOLDS100::tStatus status;
        const uint32_t size = getSwitchStateBufferSize(status);
        kzhx6::nKZVOLD000::MemoryMapping mapping;
        const auto* bytes = static_cast<const uint8_t*>(
            sass::SimulatedInterfaceProxy_switch::map(1, size, 1, mapping, status));
        std::vector<uint8_t> result(bytes, bytes + size);
        lock.release();
        return result;
    }

    int locks = 0;
    int resetLocks = 0;
    int sizeRequests = 0;
    int maps = 0;
    int unmaps = 0;
    bool failMaps = false;
    std::vector<Unlock> unlocks;
};

// A module of the stand-in driver in a driver tree of its own, opened like a real module.
class StandinModule {
public:
    explicit StandinModule(uint32_t model) : path_(tree_.addModule(specOf(model))) {
        nKZVOLDS100::tStatus status;
        proxy_.open(path_.c_str(), status);
        nKZVOLDS100::tStatus::throwIfFailed(status);
    }

    kzhx6::iInterfaceProxy_switch& proxy() { return proxy_; }
    kzdriver::ModuleControl& control() { return control_; }
    const std::string& path() const { return path_; }

    // The releases since the last call of forgetUnlocks.
    std::vector<Unlock> unlocks() const {
        std::vector<Unlock> result;
        for (const kzdriver::UnlockRecord& record : control_.unlocks()) {
            result.push_back({record.words, record.commit});
        }
        return result;
    }
    void forgetUnlocks() { control_.clearUnlocks(); }

private:
    static kzdriver::ModuleDescription specOf(uint32_t model) {
        kzdriver::ModuleDescription layout;
        layout.model = model;
        return layout;
    }

    kzdriver::DeviceTree tree_;
    std::string path_;
    kzhx6::tInterfaceProxy_kzhx6 proxy_;
    kzdriver::ModuleControl control_{path_};
};

// What a session builds over its module: the mapping and the channel, relay, relay-count and
// soft-reset operations, all over the layout-checking proxy.
class Session {
public:
    // driveLimit: the model's unless given. clock: the monotonic clock unless given.
    Session(kzhx6::iInterfaceProxy_switch& proxy, const ascapsu::CapabilitiesInterface& model,
            uint64_t driveLimit = 0, sass::SettleClockInterface* clock = nullptr)
        : raii(&proxy, model),
          sequencer(sass::makeRelayStepSequencer(model)),
          assembler(raii.relays()),
          bookkeeper(raii.switchState().relayStates,
                     driveLimit != 0 ? driveLimit : sass::relayDriveLimitOf(model)),
          channels(raii.switchProxy(), sequencer, sass::nullCommandCombiner(), assembler,
                   raii.topology(), bookkeeper, raii.switchState()),
          relays(raii.switchProxy(), raii.relays(), sequencer, sass::nullCommandCombiner(),
                 assembler, raii.topology().initialCloseRelays, bookkeeper,
                 raii.switchState().relayStates, clock),
          counts(raii.switchProxy(), raii.relays()),
          softReset(raii.switchProxy(),
                    static_cast<uint32_t>(model.getTimingCaps().defaultSettlingTime), channels,
                    raii.switchState().channelStates) {}

    // Relay indices whose state byte is non-zero, read under a lock.
    std::vector<uint64_t> closedRelays() {
        sass::AutoSwitchStateBufferLock lock(raii.switchProxy(), false);
        std::vector<uint64_t> closed;
        const sass::RelayStates& states = raii.switchState().relayStates;
        for (size_t relay = 0; relay < states.size(); ++relay) {
            if (states.at(relay).isClosed()) {
                closed.push_back(relay);
            }
        }
        lock.release();
        return closed;
    }

    sass::RAIISwitch raii;
    sass::RelayStepSequencer sequencer;
    kzhx6::HX6CommandAssembler assembler;
    sass::RelayDriveBookkeeper bookkeeper;
    sass::ChannelAPI channels;
    sass::RelayAPI relays;
    sass::RelayCountAPI counts;
    sass::SoftResetAPI softReset;
};

// The word of a relay-group step that sets one relay's field.
inline uint32_t relayWord(uint16_t hardwareId, uint32_t field) {
    const uint32_t shift = 2u * (hardwareId % 4u);
    return ((0x040000FFu | ((uint32_t{hardwareId} << 6) & 0xFF00u)) & ~(3u << shift)) |
           (field << shift);
}
inline constexpr uint32_t kApplyWord = 0x08000000;
inline constexpr uint32_t kBoundaryWord = 0x0C000000;

}  // namespace swtest
