// The typed attribute access of a session.
#include <cstdint>
#include <string>

#include <boost/thread/lock_guard.hpp>

#include "atat/AbsoluteTime.h"
#include "kzhx6/session/ErrorCodes.h"
#include "kzhx6/session/NullPointer.h"
#include "kzhx6/session/Session.h"
#include "kzhx6/session/SessionParts.h"
#include "sass/inputProcessor/ChannelAPIInputProcessor.h"

namespace kzhx6 {

namespace {

// The channel name is trimmed against the topology's input processor before the registry lookup,
// so a null or blank name selects the attribute without channel. The registry then picks the
// attribute of type T, raising the codes it was built with in SessionParts.
template <typename T>
iattr::PublicAPIAttributeInterface<T>& attributeOf(SessionParts& parts, const char* channelName,
                                                   int32_t attributeId) {
    const std::string channel =
        sass::trimChannelName(channelName, parts.channels().inputProcessor());
    return parts.registry().getAttribute<T>(attributeId, channel.c_str());
}

}  // namespace

template <typename T>
void Session::getAttribute(const char* channelName, int32_t attributeId, T* value) {
    // The session mutex is taken first, so the pointer check, the parts lookup and the read happen
    // as one step against concurrent calls.
    boost::lock_guard<boost::mutex> lock(mutex());
    requirePointer(value);
    *value = attributeOf<T>(parts(), channelName, attributeId).getValue();
}

template <typename T>
void Session::setAttribute(const char* channelName, int32_t attributeId, const T& value) {
    boost::lock_guard<boost::mutex> lock(mutex());
    attributeOf<T>(parts(), channelName, attributeId).setValue(value);
}

// The template bodies exist only in this file. Each type Session.h promises needs its explicit
// instantiation here, or callers fail at link time.
#define KZHX6_SESSION_ATTRIBUTE_TYPE(T)                               \
    template void Session::getAttribute<T>(const char*, int32_t, T*); \
    template void Session::setAttribute<T>(const char*, int32_t, const T&);

KZHX6_SESSION_ATTRIBUTE_TYPE(uint64_t)
KZHX6_SESSION_ATTRIBUTE_TYPE(uint32_t)
KZHX6_SESSION_ATTRIBUTE_TYPE(int32_t)
KZHX6_SESSION_ATTRIBUTE_TYPE(double)
KZHX6_SESSION_ATTRIBUTE_TYPE(std::string)
KZHX6_SESSION_ATTRIBUTE_TYPE(bool)
KZHX6_SESSION_ATTRIBUTE_TYPE(kztypes::AbsoluteTime)

#undef KZHX6_SESSION_ATTRIBUTE_TYPE

}  // namespace kzhx6
