#include "kzswitchHX6/attributes/SwitchAttributeCallbacks.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "kzswitchHX6/DriverComponent.h"
#include "kzswitchHX6/attributes/SwitchAttributeIds.h"
#include "kzswitchHX6/channels/ChannelLists.h"
#include "kzswitchHX6/frame/ExportFrame.h"
#include "kzswitchHX6/session/Session.h"
#include "miivi/iviwrapper/IviWrapper.h"
#include "miivi/session/LanguageAccessor.h"

namespace kzswitchhx6 {

namespace {

constexpr int32_t kNullPointer = static_cast<int32_t>(0xBFFA0058u);
// The device-wide ids run without a gap from the settling time to the wire mode.
constexpr uint32_t kFirstDeviceWide = KZSWITCH_ATTR_SETTLING_TIME;
constexpr uint32_t kDeviceWideSpan = KZSWITCH_ATTR_WIRE_MODE - KZSWITCH_ATTR_SETTLING_TIME;

[[noreturn]] void throwNullValue(int line) {
    const kzerr::ErrorLocation location = {__FILE__, line, kDriverComponent,
                                           "ivierrors::ERR_NULL_POINTER"};
    kzerr::ErrorBuilder error(kNullPointer, location);
    error.data().addUsageString("kUsageTypeParameterName", "value");
    error.raise();
}

// Runs body() under vi's session lock, as the exports do: the engine called us from inside an
// attribute access that holds the lock already. Returns the status code; a failure is recorded
// with the engine (against vi under the lock, else against no session).
template <typename Body>
ViStatus callbackFrame(ViSession vi, Body&& body) {
    return lockedFrame<Session>(vi, std::forward<Body>(body));
}

// What one callback forwards to: the driver session of vi (held for the call), its active core
// session and the channel argument of the core call.
class AttributeCall {
public:
    AttributeCall(ViSession vi, ViConstString channelName, ViAttr attributeId)
        : session_(miivi::findSession<Session>(vi)),
          binding_(session_->getSessionedWrapper()),
          channelName_(channelName),
          attributeId_(attributeId) {}

    Kzhx6SessionedWrapperInterface& binding() { return *binding_; }
    miivi::IviWrapper& ivi() { return session_->wrapper(); }

    // No channel for a device-wide id, or when the engine gave none; otherwise the engine's
    // physical name of the channel, asked anew on every call.
    const char* channel() {
        if (isDeviceWideAttribute(attributeId_) || channelName_ == nullptr) {
            return nullptr;
        }
        coerced_ = coerceAttributeChannelName(ivi(), channelName_);
        return coerced_.c_str();
    }

private:
    std::shared_ptr<Session> session_;
    std::shared_ptr<Kzhx6SessionedWrapper> binding_;
    ViConstString channelName_;
    ViAttr attributeId_;
    std::string coerced_;
};

template <typename Value>
void requireValue(const Value* value, int line) {
    if (value == nullptr) {
        throwNullValue(line);
    }
}

}  // namespace

bool isDeviceWideAttribute(ViAttr attributeId) {
    return static_cast<uint32_t>(attributeId) - kFirstDeviceWide <= kDeviceWideSpan;
}

std::string coerceAttributeChannelName(miivi::IviWrapperInterface& ivi, const char* channelName) {
    return resolveChannelName(ivi, channelName);
}

ViStatus readBooleanAttribute(ViSession vi, ViSession /*io*/, ViConstString channelName,
                              ViAttr attributeId, ViBoolean* value) {
    return callbackFrame(vi, [&] {
        requireValue(value, __LINE__);
        AttributeCall call(vi, channelName, attributeId);
        bool read = false;
        call.binding().getAttributeBoolean(call.channel(), attributeId, &read);
        *value = read ? VI_TRUE : VI_FALSE;
    });
}

ViStatus writeBooleanAttribute(ViSession vi, ViSession /*io*/, ViConstString channelName,
                               ViAttr attributeId, ViBoolean value) {
    return callbackFrame(vi, [&] {
        AttributeCall call(vi, channelName, attributeId);
        // Only VI_TRUE is true: the engine may hand on any other non-zero value unchecked.
        call.binding().setAttributeBoolean(call.channel(), attributeId, value == VI_TRUE);
    });
}

ViStatus readReal64Attribute(ViSession vi, ViSession /*io*/, ViConstString channelName,
                             ViAttr attributeId, ViReal64* value) {
    return callbackFrame(vi, [&] {
        requireValue(value, __LINE__);
        AttributeCall call(vi, channelName, attributeId);
        call.binding().getAttributeDouble(call.channel(), attributeId, value);
    });
}

ViStatus writeReal64Attribute(ViSession vi, ViSession /*io*/, ViConstString channelName,
                              ViAttr attributeId, ViReal64 value) {
    return callbackFrame(vi, [&] {
        AttributeCall call(vi, channelName, attributeId);
        call.binding().setAttributeDouble(call.channel(), attributeId, value);
    });
}

ViStatus readInt32Attribute(ViSession vi, ViSession /*io*/, ViConstString channelName,
                            ViAttr attributeId, ViInt32* value) {
    return callbackFrame(vi, [&] {
        requireValue(value, __LINE__);
        AttributeCall call(vi, channelName, attributeId);
        int32_t read = 0;
        call.binding().getAttributeInt32(call.channel(), attributeId, &read);
        *value = read;
    });
}

ViStatus writeInt32Attribute(ViSession vi, ViSession /*io*/, ViConstString channelName,
                             ViAttr attributeId, ViInt32 value) {
    return callbackFrame(vi, [&] {
        AttributeCall call(vi, channelName, attributeId);
        call.binding().setAttributeInt32(call.channel(), attributeId, value);
    });
}

ViStatus readStringAttribute(ViSession vi, ViSession /*io*/, ViConstString channelName,
                             ViAttr attributeId, ViConstString /*cacheValue*/) {
    return callbackFrame(vi, [&] {
        AttributeCall call(vi, channelName, attributeId);
        size_t needed = 0;
        call.binding().getAttributeString(call.channel(), attributeId, nullptr, 0, &needed);
        if (needed == 0) {
            return;
        }
        std::vector<char> text(needed);
        call.binding().getAttributeString(call.channel(), attributeId, text.data(), needed,
                                          &needed);
        // A text that grew in between arrives cut; it is still handed on terminated.
        text.back() = '\0';
        call.ivi().SetValInStringCallback(attributeId, text.data(), 0);
    });
}

ViStatus writeStringAttribute(ViSession vi, ViSession /*io*/, ViConstString channelName,
                              ViAttr attributeId, ViConstString value) {
    return callbackFrame(vi, [&] {
        AttributeCall call(vi, channelName, attributeId);
        call.binding().setAttributeString(call.channel(), attributeId, value);
    });
}

}  // namespace kzswitchhx6
