// A string attribute of a module named by its resource name, for configuration tools that hold
// no engine session: only the code of a failure reaches the caller.

#include "kzSwitchHX6.h"
#include "kzswitchHX6/frame/ExportFrame.h"
#include "kzswitchHX6/sessionless/DeviceAccess.h"
#include "kzswitchHX6/sessionless/Sessionless.h"

extern "C" {

ViStatus kzSwitchHX6_SessionlessGetAttributeString(ViConstString resourceName,
                                                   ViAttr attributeId, ViConstString channelName,
                                                   ViInt32* bufferSize, ViChar attributeValue[]) {
    return kzswitchhx6::bareFrame([&] {
        kzswitchhx6::SessionlessDevice device(resourceName);
        kzswitchhx6::checkConfiguredTopology(device.binding(), device.lookup());
        kzswitchhx6::Sessionless(&device.binding())
            .getAttributeString(attributeId, channelName, bufferSize, attributeValue);
    });
}

}  // extern "C"
