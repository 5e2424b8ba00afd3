/*
 * Forwards relay, connect and attribute requests for one module to the binding, each optionally
 * followed by a wait for the relays to settle. Connect and disconnect first join both channel
 * names into one "a->b" path through joinPath. joinPath raises an error for a null name or for a
 * name holding a separator. String attributes are read in one of two ways: into the caller's
 * buffer, with the size field rewritten to the needed size, or by asking for the size first and
 * then doing a sized read into a host string handle.
 */
#include "kzswitchHX6/sessionless/Sessionless.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "kzswitchHX6/DriverComponent.h"

namespace kzswitchhx6 {

namespace {

constexpr int32_t kNullPointer = static_cast<int32_t>(0xBFFA0058u);
constexpr int32_t kInvalidValue = static_cast<int32_t>(0xBFFA0010u);

// Builds the error at the given location with a fixed comment and raises it; because the function
// is noreturn, callers need no path after the call.
[[noreturn]] void raiseNullPointer(const kzerr::ErrorLocation& location) {
    kzerr::ErrorBuilder error(kNullPointer, location);
    error.data().addComment("NULL pointer received.");
    error.raise();
}

// A channel name that joined with another would name more than the one path between them.
void requireSingleChannelName(const char* name) {
    // Built once, on the first call, and shared by every later rejection.
    static const kzerr::ErrorLocation kLocation = {__FILE__, __LINE__, kDriverComponent,
                                                   "seas_constants::ERR_INVALID_VALUE"};
    // strpbrk matches either ',' or ';', so "ch0->ch1" and "ch0,ch1" are refused while "ch0"
    // passes.
    if (std::strstr(name, "->") != nullptr || std::strpbrk(name, ",;") != nullptr) {
        kzerr::ErrorBuilder error(kInvalidValue, kLocation);
        error.data().addUsageString("kUsageTypeInvalidString", name);
        error.raise();
    }
}

}  // namespace

void Sessionless::settleIf(ViBoolean wait) {
    // For example, wait = 0x10000 has zero low bits and skips the settle, while 1 waits up to
    // kSessionlessSettleWaitMs.
    if ((wait & 0xFFFFu) != 0) {
        binding_->waitForSettle(kSessionlessSettleWaitMs);
    }
}

void Sessionless::relayControl(const std::string& relayName, ViInt32 action, ViBoolean wait) {
    binding_->relayControl(relayName.c_str(), action);
    settleIf(wait);
}

void Sessionless::disconnectAll(ViBoolean wait) {
    binding_->disconnectAll();
    settleIf(wait);
}

void Sessionless::connect(const char* channel1, const char* channel2, ViBoolean wait) {
    binding_->connect(joinPath(channel1, channel2).c_str());
    settleIf(wait);
}

void Sessionless::disconnect(const char* channel1, const char* channel2, ViBoolean wait) {
    binding_->disconnect(joinPath(channel1, channel2).c_str());
    settleIf(wait);
}

void Sessionless::getAttributeString(ViAttr attributeId, const char* channelName,
                                     ViInt32* bufferSize, ViChar* value) {
    static const kzerr::ErrorLocation kLocation = {__FILE__, __LINE__, kDriverComponent,
                                                   "ivierrors::ERR_NULL_POINTER"};
    if (bufferSize == nullptr) {
        raiseNullPointer(kLocation);
    }
    size_t needed = 0;
    // The binding fills value up to the given capacity and reports the needed size. That size is
    // written back even when it exceeds the capacity, so a caller can retry with exactly that
    // size.
    binding_->getAttributeString(channelName, static_cast<uint32_t>(attributeId),
                                 static_cast<uint32_t>(*bufferSize), &needed, value);
    *bufferSize = static_cast<ViInt32>(static_cast<uint32_t>(needed));
}

void Sessionless::getAttributeStringToHost(ViAttr attributeId, const char* channelName,
                                           HostStringHandle value) {
    const auto id = static_cast<uint32_t>(attributeId);
    size_t needed = 0;
    // The first call only asks for the size: capacity 0 and no buffer.
    binding_->getAttributeString(channelName, id, 0, &needed, nullptr);
    std::string text;
    // needed counts the terminating NUL, so 1 or less means an empty value; for "abc", needed is
    // 4, the buffer holds 4 bytes and 3 characters are kept.
    if (needed > 1) {
        std::vector<char> buffer(needed, '\0');
        binding_->getAttributeString(channelName, id, buffer.size(), &needed, buffer.data());
        // A value that grew in between arrives cut to the buffer.
        text.assign(buffer.data(), needed == 0 ? 0 : std::min(needed, buffer.size()) - 1);
    }
    // An empty value is delivered as an empty text: the handle must not keep an older one.
    storeHostString(text, value);
}

std::string Sessionless::joinPath(const char* channel1, const char* channel2) {
    static const kzerr::ErrorLocation kLocation = {__FILE__, __LINE__, kDriverComponent,
                                                   "ivierrors::ERR_NULL_POINTER"};
    // Checked here because strstr and the std::string constructor both need non-null names.
    if (channel1 == nullptr || channel2 == nullptr) {
        raiseNullPointer(kLocation);
    }
    requireSingleChannelName(channel1);
    requireSingleChannelName(channel2);
    return std::string(channel1) + "->" + channel2;
}

}  // namespace kzswitchhx6
