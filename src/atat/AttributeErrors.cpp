/*
 * Raises errors about an attribute, or adds an attribute to an error that is already raised. In
 * both cases the details get the attribute's identifier, and its channel when it has one. A new
 * error also gets its comment.
 */
#include "atat/AttributeErrors.h"

#include "atat/AttributeCodes.h"
#include "errors/ErrorDetails.h"

namespace atat {

namespace {

void addAttributeUsage(kzerr::OrderedDataCursor& data, int32_t id, const char* channelName) {
    data.addUsageUInt32(kUsageAttributeIdentifier, static_cast<uint32_t>(id));
    // A device-level attribute has an empty channel, so only its identifier is recorded for it.
    if (channelName != nullptr && *channelName != '\0') {
        data.addUsageString(kUsageChannelName, channelName);
    }
}

}  // namespace

void raiseAttributeError(int32_t code, const kzerr::ErrorLocation& location, int32_t id,
                         const char* channelName, const char* comment) {
    kzerr::ErrorBuilder error(code, location);
    addAttributeUsage(error.data(), id, channelName);
    if (comment != nullptr) {
        error.data().addComment(comment);
    }
    error.raise();
}

void addAttributeToError(kzerr::ExceptionBase& error, int32_t id, const char* channelName) {
    // A status with code 0 holds no error, so there is nothing to name the attribute in.
    if (error.status().code == 0) {
        return;
    }
    kzerr::OrderedDataCursor data =
        kzerr::beginTranslatorErrorData(kzerr::kSwitchTranslator, error.status());
    addAttributeUsage(data, id, channelName);
}

}  // namespace atat
