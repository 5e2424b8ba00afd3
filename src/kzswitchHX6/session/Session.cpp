/*
 * Implements the switch driver session on top of the generic IVI engine wrapper. Construction
 * opens a core session through HX6SessionFactory, and attach builds the engine's channel table,
 * attribute table and inherent texts from it. Switching calls resolve channel names through the
 * channel table and forward them to the active core binding. That binding is held in active_ and
 * shared with device_ or simulated_, so setSimulate can swap bindings. New sessions are wrapped in
 * a shared pointer and registered under their engine session handle.
 */
#include "kzswitchHX6/session/Session.h"

#include <cstdio>
#include <limits>
#include <new>
#include <utility>
#include <vector>

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "errors/Exception.h"
#include "errors/ScopedStatus.h"
#include "kzswitchHX6/DriverComponent.h"
#include "kzswitchHX6/attributes/SwitchAttributeCallbacks.h"
#include "kzswitchHX6/attributes/SwitchAttributes.h"
#include "kzswitchHX6/channels/ChannelLists.h"
#include "kzswitchHX6/kzhx6binding/Kzhx6SessionlessWrapper.h"
#include "kzsstutf8/Utf8ToMbs.h"
#include "kzvold/Memory.h"
#include "kzvold/StatusCodes.h"
#include "kzxlator/Languages.h"
#include "miivi/session/LanguageAccessor.h"
#include "sass/utility/stringUtilities.h"

namespace kzswitchhx6 {

namespace {

// Attribute ids read from the core or written through the engine; each number must match what
// those layers expect.
constexpr ViAttr kChannelCount = 1050203;
constexpr ViAttr kInstrumentModel = 1050512;
constexpr ViAttr kSpecificDriverRevision = 1050551;
constexpr ViAttr kIsDebounced = 1250002;
constexpr ViAttr kSettlingTime = 1250004;
constexpr int32_t kInitiallyConnectedChannels = 1151001;

// Status codes raised in this file, each paired with its constant name in the error data.
constexpr int32_t kInvalidParameter = static_cast<int32_t>(0xBFFA000Fu);
constexpr int32_t kNullPointer = static_cast<int32_t>(0xBFFA0058u);
constexpr int32_t kInvalidValue = static_cast<int32_t>(0xBFFA0010u);
constexpr int32_t kValueNotSupported = static_cast<int32_t>(0xBFFA0013u);
constexpr int32_t kCannotChangeSimulation = static_cast<int32_t>(0xBFFA0062u);

// Texts of the translator's message tables that self-test and revision query answer with.
constexpr int32_t kSelfTestFailedText = 3023;
constexpr int32_t kSelfTestPassedText = 3024;
constexpr int32_t kSelfTestSimulatedText = 3025;
constexpr int32_t kInstrumentRevisionText = 3040;
constexpr uint32_t kMessageFlags = 0x40000000u;

constexpr char kVendor[] = "Korzel";
constexpr char kSupportedModels[] =
    "KZ PXIe-6610, KZ PXIe-6611, KZ PXIe-6612, KZ PXIe-6620, KZ PXIe-6621, KZ PXIe-6622, "
    "KZ PXIe-6630, KZ PXIe-6631, KZ PXIe-6632";
constexpr char kGroupCapabilities[] = "IviSwitchBase";
constexpr char kDescription[] = "Instrument Driver for Korzel Switch products.";
constexpr int32_t kClassSpecMajorVersion = 21;
constexpr int32_t kClassSpecMinorVersion = 0;

// Builds an error carrying this file's location, the constant's name and an optional comment, then
// raises it; it never returns.
[[noreturn]] void raise(int32_t code, const char* constant, const char* comment = nullptr) {
    kzerr::ErrorBuilder error(code, {__FILE__, __LINE__, kDriverComponent, constant});
    if (comment != nullptr) {
        error.data().addComment(comment);
    }
    error.raise();
}

// A caller's size: a negative one declares the buffer large enough for the whole text.
size_t declaredSize(int32_t bufferSize) {
    // For example, -1 becomes SIZE_MAX, so the callee never sees a short buffer, while 10 stays
    // 10.
    return bufferSize < 0 ? std::numeric_limits<size_t>::max() : static_cast<size_t>(bufferSize);
}

// What a text operation returns: the needed size when the caller's buffer was too small.
int32_t neededWhenShort(size_t needed, int32_t bufferSize) {
    // For example, needed 12 with size 10 returns 12; needed 10 with size 10, or any need with
    // size -1, returns 0.
    return bufferSize >= 0 && needed > static_cast<size_t>(bufferSize) ? static_cast<int32_t>(needed)
                                                                       : 0;
}

}  // namespace

// Asks the core for the module-wide channel count, then joins the names of channels 1 through
// count with commas; for 3 channels the list is the three names separated by two commas. A count
// of 0 or less gives an empty list, which is still handed to the engine.
ChannelTable::ChannelTable(miivi::IviWrapperInterface& wrapper,
                           Kzhx6SessionedWrapperInterface& binding) {
    int32_t count = 0;
    binding.getAttributeInt32("", kChannelCount, &count);
    std::string list;
    if (count > 0) {
        // Three characters per channel is only a starting reserve; longer names make the string
        // grow.
        list.reserve(3 * static_cast<size_t>(count));
        for (int32_t index = 1; index <= count; ++index) {
            if (index > 1) {
                list += ',';
            }
            list += channelNameOf(binding, index);
        }
    }
    wrapper.BuildChannelTable(list.c_str(), VI_FALSE, VI_NULL, 0);
}

// inherent_ and openedSimulated_ read wrapper_ in their initializers, so wrapper_ must stay
// declared before them in the class. A null device name becomes empty.
Session::Session(std::unique_ptr<miivi::IviWrapper> wrapper, int32_t language, bool hostFlag,
                 HX6SessionFactory* factory, miivi::ErrorAccessorInterface* accessor,
                 const char* deviceName, bool)
    : miivi::Session(std::move(wrapper), language, hostFlag),
      wrapper_(&static_cast<miivi::IviWrapper&>(getIviWrapper())),
      factory_(factory),
      inherent_(*wrapper_),
      openedSimulated_(wrapper_->Simulating() != VI_FALSE),
      deviceName_(deviceName != nullptr ? deviceName : ""),
      errorAccessor_(accessor) {}

Session::Session(const char* resourceName, std::unique_ptr<miivi::IviWrapper> wrapper,
                 const char* deviceName, int32_t language, bool hostFlag,
                 HX6SessionFactory* factory, miivi::ErrorAccessorInterface* accessor)
    : Session(std::move(wrapper), language, hostFlag, factory, accessor, deviceName, true) {
    // A language lookup failure is held in languageStatus and raised only after the name
    // conversion, so a conversion failure is reported first.
    kzerr::ScopedStatus languageStatus;
    const uint32_t languageId =
        kzxlator::languageIdFromIndex(static_cast<uint32_t>(language), languageStatus);
    std::string descriptor;
    // The language id is never 0, so only 7-bit names pass.
    const int32_t rc = utf8ToLocale(resourceName, static_cast<int32_t>(languageId), descriptor);
    if (rc < 0) {
        kzerr::ErrorBuilder error(rc, {__FILE__, __LINE__, kDriverComponent, "err"});
        error.raise();
    }
    if (languageStatus.code < 0) {
        kzerr::throwStatus(std::move(languageStatus));
    }
    // The descriptor is set before attach, but the core session is opened from deviceName_, not
    // from this descriptor.
    inherent_.ioResourceDescriptor.set(descriptor);
    attach(factory_->createSession(deviceName_.c_str(), openedSimulated_));
}

Session::Session(std::unique_ptr<miivi::IviWrapper> wrapper, int32_t language, bool hostFlag,
                 HX6SessionFactory* factory, miivi::ErrorAccessorInterface* accessor,
                 const char* topology)
    : Session(std::move(wrapper), language, hostFlag, factory, accessor, "", true) {
    // With a null resource-name buffer the generated name is not returned, and deviceName_ stays
    // empty.
    attach(factory_->createSimulatedSession(nullptr, topology));
}

Session::~Session() = default;

// Rebuilds everything derived from a binding: the channel table, the default channel (channel 1),
// the attribute table, the inherent texts and the settling time. The old channel table is
// destroyed before the new one is built.
void Session::attach(std::unique_ptr<Kzhx6SessionedWrapper> binding) {
    channelTable_.reset();
    channelTable_ = std::make_unique<ChannelTable>(*wrapper_, *binding);
    defaultChannelName_ = channelNameOf(*binding, 1);
    // The engine refuses a second registration of an id, so the old table leaves first.
    switchAttributes_.reset();
    switchAttributes_ = std::make_unique<SwitchAttributes>(*wrapper_);
    // Held shared so that switching calls can take a counted copy; it also fills device_ or
    // simulated_, depending on how the session was opened.
    active_ = std::shared_ptr<Kzhx6SessionedWrapper>(std::move(binding));
    (openedSimulated_ ? simulated_ : device_) = active_;
    writeInherentTexts(*active_);
    // Kept so that reset can write the same settling time back through the engine.
    active_->getAttributeDouble(nullptr, kSettlingTime, &settlingTime_);
}

// Only the model comes from the core; the other texts are fixed constants.
void Session::writeInherentTexts(Kzhx6SessionedWrapperInterface& binding) {
    inherent_.instrumentManufacturer.set(kVendor);
    inherent_.specificDriverVendor.set(kVendor);
    inherent_.classSpecMajorVersion.set(kClassSpecMajorVersion);
    inherent_.classSpecMinorVersion.set(kClassSpecMinorVersion);
    inherent_.supportedInstrumentModels.set(kSupportedModels);
    inherent_.instrumentModel.set(instrumentModel(binding));
    inherent_.groupCapabilities.set(kGroupCapabilities);
    inherent_.specificDriverDescription.set(kDescription);
}

// Returns a reference owned by the channel table, which connect and disconnect use at once.
const std::string& Session::physicalPath(const char* channel1, const char* channel2) {
    return channelTable_->physicalNames().joinPath(*wrapper_, channel1, channel2);
}

// Only a write of the simulation attribute replaces the active binding, and neither the engine's
// name lookup nor the core call makes one: the two switching calls need no counted copy of it.
void Session::connect(const char* channel1, const char* channel2) {
    const std::string& path = physicalPath(channel1, channel2);
    active_->connect(path.c_str());
}

void Session::disconnect(const char* channel1, const char* channel2) {
    const std::string& path = physicalPath(channel1, channel2);
    active_->disconnect(path.c_str());
}

// Takes a counted copy of active_, so the binding stays alive until the core call returns.
void Session::canConnect(const char* channel1, const char* channel2, ViInt32* pathCapability) {
    PhysicalChannelNames& names = channelTable_->physicalNames();
    const std::string second = names.resolve(*wrapper_, channel2);
    const std::string first = names.resolve(*wrapper_, channel1);
    const auto binding = active_;
    binding->canConnect(first.c_str(), second.c_str(), pathCapability);
}

int32_t Session::getPath(const char* channel1, const char* channel2, int32_t bufferSize,
                         char* path) {
    size_t needed = 0;
    PhysicalChannelNames& names = channelTable_->physicalNames();
    const std::string first = names.resolve(*wrapper_, channel1);
    const std::string second = names.resolve(*wrapper_, channel2);
    const auto binding = active_;
    // Names that resolve to themselves are already physical, so the core writes straight into the
    // caller's buffer. Otherwise the core's path is fetched in full and rewritten to user names.
    const bool physical = channel1 != nullptr && channel2 != nullptr && first == channel1 &&
                          second == channel2;
    if (physical) {
        binding->getPath(first.c_str(), second.c_str(), declaredSize(bufferSize), &needed, path);
    } else {
        // A size query comes first, then a buffer of exactly that size for the second call.
        binding->getPath(first.c_str(), second.c_str(), 0, &needed, nullptr);
        std::vector<char> buffer(needed);
        binding->getPath(first.c_str(), second.c_str(), needed, &needed, buffer.data());
        const std::string user = normalizePathListToUserNames(*wrapper_, buffer.data());
        // needed comes back from the copy and decides the return value through neededWhenShort.
        sass::copyStringToBuffer(user, declaredSize(bufferSize), &needed, path);
    }
    return neededWhenShort(needed, bufferSize);
}

int32_t Session::getRelayName(int32_t index, int32_t bufferSize, char* name) {
    // Sign-extends the index, so -1 becomes the largest uint64_t rather than 4294967295.
    const auto relay = static_cast<uint64_t>(static_cast<int64_t>(index));
    size_t needed = 0;
    const auto binding = active_;
    // Asked first, so that too small a buffer keeps what it held.
    binding->getRelayName(relay, 0, &needed, nullptr);
    // For example, a name that needs 8 with bufferSize 4 returns 8 and leaves name untouched; a
    // bufferSize of -1 never returns early.
    if (const int32_t shortBy = neededWhenShort(needed, bufferSize); shortBy != 0) {
        return shortBy;
    }
    binding->getRelayName(relay, declaredSize(bufferSize), &needed, name);
    return 0;
}

void Session::getRelayCount(const char* relayName, ViInt32* count) {
    // Runs before any core call, so a rejected name raises without reaching the binding.
    requireSingleRelayName(relayName);
    const auto binding = active_;
    // The caller's ViInt32 storage is handed to the core as uint32_t counts.
    binding->getRelayCounts(relayName, reinterpret_cast<uint32_t*>(count));
}

void Session::getRelayPosition(const char* relayName, ViInt32* position) {
    requireSingleRelayName(relayName);
    const auto binding = active_;
    binding->getRelayPositions(relayName, position);
}

int32_t Session::getChannelName(int32_t index, int32_t bufferSize, char* name) {
    ViConstString physical = nullptr;
    // The engine gives the physical name at index, then its user name; a null user name raises
    // invalid value with the index attached.
    wrapper_->GetNthChannelString(index, &physical, 0);
    ViConstString user = nullptr;
    wrapper_->GetUserChannelName(physical, &user, 0);
    if (user == nullptr) {
        kzerr::ErrorBuilder error(kInvalidValue, {__FILE__, __LINE__, kDriverComponent,
                                                  "seas_constants::ERR_INVALID_VALUE"});
        error.data().addUsageInt32("kUsageTypeInvalidValue", index);
        error.raise();
    }
    const std::string text(user);
    size_t needed = text.size() + 1;
    // The comparison is made as int64_t, so unlike getPath a negative bufferSize counts as too
    // small: a 3-character name needs 4, and bufferSize -1 returns 4.
    if (static_cast<int64_t>(needed) > static_cast<int64_t>(bufferSize)) {
        return static_cast<int32_t>(needed);
    }
    sass::copyStringToBuffer(text, static_cast<size_t>(bufferSize), &needed, name);
    return 0;
}

void Session::isDebounced(ViBoolean* isDebounced) {
    if (isDebounced == nullptr) {
        raise(kInvalidParameter, "ivierrors::ERR_INVALID_PARAMETER", "Null parameter received.");
    }
    bool debounced = false;
    const auto binding = active_;
    // Asked of the module as a whole, with a null channel.
    binding->getAttributeBoolean(nullptr, kIsDebounced, &debounced);
    *isDebounced = debounced ? VI_TRUE : VI_FALSE;
}

void Session::reset() {
    // Disconnects everything in the core, writes the settling time read at attach back through the
    // engine, then invalidates all engine attribute caches.
    const auto binding = active_;
    binding->disconnectAll();
    wrapper_->SetAttributeViReal64(defaultChannelName_.c_str(), kSettlingTime, 0, settlingTime_, 0);
    wrapper_->InvalidateAllAttributes(0);
}

void Session::resetWithDefaults() {
    reset();
    // The defaults are applied after reset's invalidation.
    wrapper_->ApplyDefaultSetup(0);
}

void Session::selfTest(int32_t language, ViInt16* result, char message[]) {
    if (result == nullptr || message == nullptr) {
        raise(kNullPointer, "ivierrors::ERR_NULL_POINTER", "NULL pointer received.");
    }
    const auto langAde = static_cast<uint32_t>(language);
    // When simulating, the answer is a pass without any test being run.
    if (wrapper_->Simulating() != VI_FALSE) {
        *result = 0;
        errorAccessor_->errorMessage(langAde, kSelfTestSimulatedText, message, kMessageFlags);
        return;
    }
    // A failing test leaves the failure's answer.
    *result = 1;
    errorAccessor_->errorMessage(langAde, kSelfTestFailedText, message, kMessageFlags);
    // The test runs through a temporary sessionless wrapper on deviceName_, not through the active
    // binding.
    Kzhx6SessionlessWrapper(deviceName_).selfTest();
    *result = 0;
    errorAccessor_->errorMessage(langAde, kSelfTestPassedText, message, kMessageFlags);
}

void Session::revisionQuery(int32_t language, char driverRevision[], char instrumentRevision[]) {
    if (driverRevision == nullptr || instrumentRevision == nullptr) {
        raise(kNullPointer, "(((-2147483647L-1) + 0x3FFA0000L) + 0x58)");
    }
    // No size check: the read callback supplies the text, which fits the 256 characters.
    wrapper_->GetAttributeViString(nullptr, kSpecificDriverRevision, 0, -1, driverRevision, 0);
    // The instrument revision is a fixed translator text, not a value read from the module.
    errorAccessor_->errorMessage(static_cast<uint32_t>(language), kInstrumentRevisionText,
                                 instrumentRevision, kMessageFlags);
}

void Session::errorMessage(int32_t language, ViStatus code, char message[]) {
    errorAccessor_->errorMessage(static_cast<uint32_t>(language), code, message, kMessageFlags);
}

int32_t Session::getError(int32_t language, ViStatus* code, int32_t bufferSize,
                          char description[]) {
    return errorAccessor_->getError(static_cast<uint32_t>(language), *wrapper_, getHostFlag(), code,
                                    bufferSize, description, kMessageFlags);
}

void Session::initializeForRelayTest() {
    // All paths are opened before resistance measurements are initialized.
    const auto binding = active_;
    binding->disconnectAll();
    binding->initializeResistanceMeasurements();
}

void Session::configureTestPorts(uint32_t port) {
    // Accepts 0 and 2 through 8; 1 and anything above 8 raise value not supported.
    if (port == 1 || port > 8) {
        raise(kValueNotSupported, "ivierrors::ERR_VALUE_NOT_SUPPORTED");
    }
    const auto binding = active_;
    binding->configureResistanceMeasurementsTestPorts(port);
}

void Session::isPathDetected(ViBoolean* detected) {
    if (detected == nullptr) {
        raise(kNullPointer, "ivierrors::ERR_NULL_POINTER");
    }
    // Starts at infinity, so if the core leaves the value unset the answer is no path; any finite
    // reading counts as a path.
    double resistance = std::numeric_limits<double>::infinity();
    const auto binding = active_;
    binding->measureResistance(&resistance);
    *detected = resistance > std::numeric_limits<double>::max() ? VI_FALSE : VI_TRUE;
}

int32_t Session::getInitiallyConnectedChannelState(int32_t bufferSize, char buffer[]) {
    size_t needed = 0;
    const auto binding = active_;
    binding->getAttributeString("", kInitiallyConnectedChannels, buffer, declaredSize(bufferSize),
                                &needed);
    // Returns needed even when the buffer was large enough, unlike getPath, which returns 0; a
    // negative size means large enough.
    return static_cast<int32_t>(needed);
}

const char* Session::attributeChannelName(ViAttr id, const char* channel) const {
    const bool deviceWide = isDeviceWideAttribute(id);
    // For example, a device-wide id with a null or empty channel uses channel 1's name; any other
    // id, or a named channel, passes through unchanged.
    return deviceWide && (channel == nullptr || *channel == '\0') ? defaultChannelName_.c_str()
                                                                  : channel;
}

void Session::setSimulate(bool simulate) {
    // A session opened simulated cannot leave simulation; asking to stay simulated does nothing.
    if (openedSimulated_) {
        if (!simulate) {
            raise(kCannotChangeSimulation, "ivierrors::ERR_CANNOT_CHANGE_SIMULATION_STATE");
        }
        return;
    }
    if (simulate) {
        // A new simulated core session, starting from the device's switch state, is made only when
        // simulation is not already active, so repeating true keeps the existing simulated state.
        if (active_ != simulated_) {
            simulated_ = std::shared_ptr<Kzhx6SessionedWrapper>(
                factory_->createSession(deviceName_.c_str(), true));
            active_ = simulated_;
        }
        return;
    }
    // Leaving simulation drops the simulated session and its state; neither direction of switch
    // rebuilds the channel table or the inherent texts.
    simulated_.reset();
    active_ = device_;
}

// When the session was opened simulated, attach set both pointers to the same binding, so this
// reports true.
void Session::isSimulating(ViBoolean* value) const {
    *value = active_ == simulated_ ? VI_TRUE : VI_FALSE;
}

std::string readEngineStringAttribute(ViAttr id, miivi::IviWrapper* wrapper) {
    std::string value;
    // Read at the module level, with a null channel.
    wrapper->getStringAttribute(nullptr, id, 0, value);
    return value;
}

std::string channelNameOf(Kzhx6SessionedWrapperInterface& binding, int32_t index) {
    const auto channel = static_cast<uint64_t>(static_cast<int64_t>(index));
    size_t needed = 0;
    binding.getChannelName(channel, 0, &needed, nullptr);
    // One extra zeroed byte keeps the text terminated even if the core fills all needed bytes.
    std::vector<char> buffer(needed + 1, '\0');
    binding.getChannelName(channel, needed, &needed, buffer.data());
    return std::string(buffer.data());
}

std::string instrumentModel(Kzhx6SessionedWrapperInterface& binding) {
    // A fixed 20-byte buffer whose last byte is forced to '\0', so the model is at most 19
    // characters.
    char model[20] = {};
    size_t needed = 0;
    binding.getAttributeString("", kInstrumentModel, model, sizeof model, &needed);
    model[sizeof model - 1] = '\0';
    return std::string(model);
}

namespace {

// Shares the new session with the registry; a shortage of memory for the sharing record is the
// platform's memory error.
std::shared_ptr<Session> registerNew(Session* session) {
    std::shared_ptr<Session> shared;
    try {
        // On bad_alloc the shared_ptr constructor deletes session, so it does not leak before the
        // platform memory error is raised.
        shared = std::shared_ptr<Session>(session);
    } catch (const std::bad_alloc&) {
        kzerr::ErrorBuilder error(
            static_cast<int32_t>(nKZVOLDS100::kzvolderr_memoryFull),
            {nKZVOLD000::kMemoryFile, static_cast<int>(nKZVOLD000::kAllocateLine),
             kDriverComponent, "kzvolderr_memoryFull"});
        error.raise();
    }
    // Registered under the engine session handle.
    miivi::sessionRegistry<Session>().insert(shared->wrapper().getViSession(), shared);
    return shared;
}

}  // namespace

std::shared_ptr<Session> createDeviceSession(const char* resourceName,
                                             std::unique_ptr<miivi::IviWrapper> wrapper,
                                             const char* deviceName, int32_t language,
                                             bool hostFlag, HX6SessionFactory* factory,
                                             miivi::ErrorAccessorInterface* accessor) {
    // If the Session constructor throws, nothing is registered and the memory from new is freed.
    return registerNew(new Session(resourceName, std::move(wrapper), deviceName, language,
                                   hostFlag, factory, accessor));
}

std::shared_ptr<Session> createSimulatedSession(std::unique_ptr<miivi::IviWrapper> wrapper,
                                                int32_t language, bool hostFlag,
                                                HX6SessionFactory* factory,
                                                miivi::ErrorAccessorInterface* accessor,
                                                const char* topology) {
    // A simulated session of the topology, registered the same way.
    return registerNew(
        new Session(std::move(wrapper), language, hostFlag, factory, accessor, topology));
}

}  // namespace kzswitchhx6
