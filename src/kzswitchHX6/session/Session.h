#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "kzswitchHX6/channels/ChannelLists.h"
#include "kzswitchHX6/kzhx6binding/Kzhx6SessionedWrapper.h"
#include "kzswitchHX6/session/HX6SessionFactory.h"
#include "miivi/attributes/InherentAttributes.h"
#include "miivi/error/ErrorAccessor.h"
#include "miivi/iviwrapper/IviWrapper.h"
#include "miivi/session/Session.h"

namespace kzswitchhx6 {

class SwitchAttributes;

// The engine's channel table of a session, built by the constructor, with the physical names
// learnt from it; a rebuilt table is a new object and starts without any.
class ChannelTable {
public:
    ChannelTable(miivi::IviWrapperInterface& wrapper, Kzhx6SessionedWrapperInterface& binding);

    PhysicalChannelNames& physicalNames() { return physicalNames_; }

private:
    PhysicalChannelNames physicalNames_;
};

// The driver session of one engine session: holds its core session (the active binding; the
// device binding of a module opened without simulation stays open while simulation is on), its
// switch attributes in the engine, the default channel and the settling time read at open.
// Every operation runs under the engine's session lock that the calling export holds.
class Session : public miivi::Session {
public:
    // On the module at deviceName; owns the wrapper from here on.
    Session(const char* resourceName, std::unique_ptr<miivi::IviWrapper> wrapper,
            const char* deviceName, int32_t language, bool hostFlag, HX6SessionFactory* factory,
            miivi::ErrorAccessorInterface* accessor);
    // A simulated module of the topology, without a device.
    Session(std::unique_ptr<miivi::IviWrapper> wrapper, int32_t language, bool hostFlag,
            HX6SessionFactory* factory, miivi::ErrorAccessorInterface* accessor,
            const char* topology);
    ~Session() override;

    std::shared_ptr<Kzhx6SessionedWrapper> getSessionedWrapper() const { return active_; }
    miivi::IviWrapper& wrapper() { return *wrapper_; }
    const std::string& defaultChannelName() const { return defaultChannelName_; }
    const std::string& deviceName() const { return deviceName_; }

    void connect(const char* channel1, const char* channel2);
    void disconnect(const char* channel1, const char* channel2);
    void canConnect(const char* channel1, const char* channel2, ViInt32* pathCapability);
    // Negative sizes declare the caller's buffer large enough for the whole text.
    int32_t getPath(const char* channel1, const char* channel2, int32_t bufferSize, char* path);
    int32_t getRelayName(int32_t index, int32_t bufferSize, char* name);
    void getRelayCount(const char* relayName, ViInt32* count);
    void getRelayPosition(const char* relayName, ViInt32* position);
    // A negative size is too small.
    int32_t getChannelName(int32_t index, int32_t bufferSize, char* name);
    void isDebounced(ViBoolean* isDebounced);
    void reset();
    void resetWithDefaults();
    void selfTest(int32_t language, ViInt16* result, char message[]);
    void revisionQuery(int32_t language, char driverRevision[], char instrumentRevision[]);
    void errorMessage(int32_t language, ViStatus code, char message[]);
    int32_t getError(int32_t language, ViStatus* code, int32_t bufferSize, char description[]);
    void initializeForRelayTest();
    void configureTestPorts(uint32_t port);
    void isPathDetected(ViBoolean* detected);
    int32_t getInitiallyConnectedChannelState(int32_t bufferSize, char buffer[]);
    // The default channel for a device-wide id asked without a channel; else channel itself.
    const char* attributeChannelName(ViAttr id, const char* channel) const;
    void setSimulate(bool simulate);
    void isSimulating(ViBoolean* value) const;

private:
    Session(std::unique_ptr<miivi::IviWrapper> wrapper, int32_t language, bool hostFlag,
            HX6SessionFactory* factory, miivi::ErrorAccessorInterface* accessor,
            const char* deviceName, bool);
    void attach(std::unique_ptr<Kzhx6SessionedWrapper> binding);
    void writeInherentTexts(Kzhx6SessionedWrapperInterface& binding);
    // The path between two caller channels in physical names, valid until the next call.
    const std::string& physicalPath(const char* channel1, const char* channel2);

    miivi::IviWrapper* wrapper_;  // owned by the base
    HX6SessionFactory* factory_;
    std::shared_ptr<Kzhx6SessionedWrapper> active_;
    std::shared_ptr<Kzhx6SessionedWrapper> device_;
    std::shared_ptr<Kzhx6SessionedWrapper> simulated_;
    miivi::InherentAttributes inherent_;
    bool openedSimulated_;
    std::unique_ptr<ChannelTable> channelTable_;
    std::string defaultChannelName_;
    std::unique_ptr<SwitchAttributes> switchAttributes_;
    std::string deviceName_;
    miivi::ErrorAccessorInterface* errorAccessor_;
    double settlingTime_ = 0.0;
};

// The engine's string attribute id of the wrapper's session, without a channel.
std::string readEngineStringAttribute(ViAttr id, miivi::IviWrapper* wrapper);
// The name of the core session's channel index (1-based).
std::string channelNameOf(Kzhx6SessionedWrapperInterface& binding, int32_t index);
// The model text of the core session.
std::string instrumentModel(Kzhx6SessionedWrapperInterface& binding);

// Build a driver session, hand it the wrapper and register it under the wrapper's handle.
std::shared_ptr<Session> createDeviceSession(const char* resourceName,
                                             std::unique_ptr<miivi::IviWrapper> wrapper,
                                             const char* deviceName, int32_t language,
                                             bool hostFlag, HX6SessionFactory* factory,
                                             miivi::ErrorAccessorInterface* accessor);
std::shared_ptr<Session> createSimulatedSession(std::unique_ptr<miivi::IviWrapper> wrapper,
                                                int32_t language, bool hostFlag,
                                                HX6SessionFactory* factory,
                                                miivi::ErrorAccessorInterface* accessor,
                                                const char* topology);

// Engine callbacks of IVI_ATTR_SIMULATE and IVI_ATTR_SPECIFIC_DRIVER_REVISION.
ViStatus simulateWriteCallback(ViSession vi, ViSession io, ViConstString channelName,
                               ViAttr attributeId, ViBoolean value);
ViStatus simulateReadCallback(ViSession vi, ViSession io, ViConstString channelName,
                              ViAttr attributeId, ViBoolean* value);
ViStatus driverRevisionReadCallback(ViSession vi, ViSession io, ViConstString channelName,
                                    ViAttr attributeId, ViConstString cacheValue);

}  // namespace kzswitchhx6
