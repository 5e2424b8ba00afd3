#pragma once

#include <string>

#include "kzswitchHX6/attributes/StoreHostString.h"
#include "kzswitchHX6/kzhx6binding/Kzhx6SessionlessWrapperInterface.h"
#include "kzvitypes.h"

namespace kzswitchhx6 {

// Longest wait for the relays to settle that an operation makes on request, in milliseconds.
inline constexpr uint32_t kSessionlessSettleWaitMs = 15000;

// The operations on one module without an engine session, over the caller's binding, which
// must outlive the object. A wait flag counts by its low 16 bits.
class Sessionless {
public:
    explicit Sessionless(Kzhx6SessionlessWrapperInterface* binding) : binding_(binding) {}
    Sessionless(const Sessionless&) = delete;
    Sessionless& operator=(const Sessionless&) = delete;
    virtual ~Sessionless() = default;

    void relayControl(const std::string& relayName, ViInt32 action, ViBoolean wait);
    void disconnectAll(ViBoolean wait);
    void connect(const char* channel1, const char* channel2, ViBoolean wait);
    void disconnect(const char* channel1, const char* channel2, ViBoolean wait);
    // *bufferSize is the capacity on entry and the needed size (length + 1) on return; a
    // capacity of 0 only asks for the size, a smaller one gets the cut, NUL-ended text.
    void getAttributeString(ViAttr attributeId, const char* channelName, ViInt32* bufferSize,
                            ViChar* value);
    // The text into the host's string handle, in the host's encoding; an empty value empties
    // the handle.
    void getAttributeStringToHost(ViAttr attributeId, const char* channelName,
                                  HostStringHandle value);

    // "channel1->channel2", the names as they are. A null name is refused, and so is a name
    // holding a path separator ("->", "," or ";"), which would switch more than one path.
    static std::string joinPath(const char* channel1, const char* channel2);

private:
    void settleIf(ViBoolean wait);

    Kzhx6SessionlessWrapperInterface* binding_;
};

}  // namespace kzswitchhx6
