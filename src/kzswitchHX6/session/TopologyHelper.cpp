/*
 * Reads, resolves and checks module topologies. The current topology comes from the core library's
 * sessionless string attribute, and the configured one comes from the system lookup. A request
 * that is empty or "Configured Topology" stands for the configured topology. The two free
 * functions raise driver errors that carry the offending names.
 */
#include "kzswitchHX6/session/TopologyHelper.h"

#include <cstdint>
#include <cstring>

#include "atat/Utf8CaseInsensitiveCompare.h"
#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"

namespace kzswitchhx6 {

namespace {

constexpr uint32_t kCurrentTopologyId = 1151005;
constexpr size_t kTopologyFieldSize = 32;  // the switch state's name field, NUL included
constexpr char kConfiguredTopology[] = "Configured Topology";
constexpr int32_t kInvalidTopology = static_cast<int32_t>(0xBFFA400Du);
constexpr int32_t kResetNeededToChangeTopology = static_cast<int32_t>(0xBFFA401Au);
constexpr char kComponent[] = "kzswitchHX6";

// Compares the full byte ranges, so two names match only when they are equal apart from letter
// case; for example, "configured topology" matches kConfiguredTopology.
bool equalIgnoringCase(const std::string& lhs, const std::string& rhs) {
    return atat::utf8CaseInsensitiveCompare(lhs.data(), lhs.data() + lhs.size(), rhs.data(),
                                            rhs.data() + rhs.size()) == 0;
}

}  // namespace

std::string TopologyHelper::getCurrentTopology() {
    // The core library cuts a longer name to the buffer, so no size query is needed.
    char buffer[kTopologyFieldSize] = "";
    size_t needed = 0;
    // The needed size is ignored; if nothing is written, the buffer stays "" and the result is an
    // empty name.
    sessionless_->getAttributeString("", kCurrentTopologyId, sizeof buffer, &needed, buffer);
    // strnlen stops at 32 bytes, so a name that fills the whole buffer without a NUL is still read
    // within bounds.
    return std::string(buffer, strnlen(buffer, sizeof buffer));
}

std::string TopologyHelper::getConfiguredTopology() {
    return lookup_->getConfiguredTopology();
}

std::string TopologyHelper::resolveTopology() {
    // For example, a request of "" or "CONFIGURED TOPOLOGY" both go to the configuration lookup.
    if (requested_.empty() || equalIgnoringCase(requested_, kConfiguredTopology)) {
        return getConfiguredTopology();
    }
    return requested_;
}

void checkTopologyUnchanged(const std::string& requested, const std::string& current) {
    static const kzerr::ErrorLocation kLocation = {
        __FILE__, __LINE__, kComponent, "seas_constants::ERR_RESET_NEEDED_TO_CHANGE_TOPOLOGY"};
    // Only a difference beyond letter case raises the reset-needed error, with both names
    // attached.
    if (equalIgnoringCase(requested, current)) {
        return;
    }
    kzerr::ErrorBuilder error(kResetNeededToChangeTopology, kLocation);
    error.data().addUsageString("kUsageTypeRequestedValue", requested);
    error.data().addUsageString("kUsageTypeCurrentTopology", current);
    error.raise();
}

std::string topologyModel(const char* topology) {
    static const kzerr::ErrorLocation kLocation = {__FILE__, __LINE__, kComponent,
                                                   "seas_constants::ERR_INVALID_TOPOLOGY"};
    const size_t length = std::strlen(topology);
    // At least four characters are needed; for example, "abcd..." yields "abcd", while "abc"
    // raises the invalid-topology error naming "abc".
    if (length > 3) {
        return std::string(topology, 4);
    }
    kzerr::ErrorBuilder error(kInvalidTopology, kLocation);
    error.data().addUsageString("kUsageTypeTopology", topology);
    error.raise();
}

}  // namespace kzswitchhx6
