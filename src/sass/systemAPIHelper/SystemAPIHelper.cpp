/*
 * Finds, through the system framework service, the one configuration item whose alias equals a
 * resource name within an expert's scope, and answers typed questions from its property bag. The
 * constructor does the lookup once and raises a kzerr error for a null name, no match or several
 * matches. Each getter then reads one tag from the stored bag.
 */
#include "sass/systemAPIHelper/SystemAPIHelper.h"

#include <string>
#include <vector>

#include "errors/ErrorDetails.h"
#include "sysapix/framework/FrameworkHandle.h"

namespace sass {

namespace {

constexpr char kComponent[] = "kzswitchHX6";
constexpr int32_t kSearchByProperties = 2;

constexpr int32_t kNullPointer = static_cast<int32_t>(0xBFFA0058u);
constexpr int32_t kInvalidResourceDescriptor = static_cast<int32_t>(0xBFFA4002u);
constexpr int32_t kAmbiguousResourceName = static_cast<int32_t>(0xBFFA9175u);

constexpr uint32_t kAliasTag = 0x101F000;
constexpr uint32_t kInterfacePathTag = 0x1000A000;
constexpr uint32_t kConfiguredTopologyTag = 0x10004000;
constexpr uint32_t kModelNumberTag = 0x1005000;
constexpr uint32_t kExpertNameTag = 0x101E000;
constexpr uint32_t kRelayTestKind0Tag = 0x1000B000;
constexpr uint32_t kRelayTestKind1Tag = 0x1000C000;

// Searches the scope "//localhost/<expertName>" (a null expert name gives "//localhost/") for
// items whose alias property equals resourceName. It returns every match so that the caller can
// tell none from several.
std::vector<sysapix::BagHandle> itemsNamed(const char* resourceName, const char* expertName) {
    const std::string scope = std::string("//localhost/") + (expertName != nullptr ? expertName : "");
    auto& framework = sysapix::SystemFrameworkHandle::instance();
    sysapix::BagHandle filter = framework.createPropertyBag();
    filter.setString(kAliasTag, resourceName);
    return framework.findItems(scope, kSearchByProperties, filter);
}

}  // namespace

SystemAPIHelper::SystemAPIHelper(const char* resourceName, const char* expertName) {
    // Checked before the search, because the name goes into both the filter and the error text.
    if (resourceName == nullptr) {
        kzerr::ErrorBuilder error(
            kNullPointer,
            {__FILE__, __LINE__, kComponent, "seas_constants::ERR_NULL_POINTER"});
        error.data();
        error.raise();
    }
    std::vector<sysapix::BagHandle> items = itemsNamed(resourceName, expertName);
    if (items.empty()) {
        kzerr::ErrorBuilder error(
            kInvalidResourceDescriptor,
            {__FILE__, __LINE__, kComponent, "seas_constants::ERR_INVALID_RESOURCE_DESCRIPTOR"});
        // The usage string carries the name that matched nothing.
        error.data().addUsageString("kUsageTypeInvalidIdentifier", resourceName);
        error.raise();
    }
    // Several matches are refused rather than picking one.
    if (items.size() > 1) {
        kzerr::ErrorBuilder error(
            kAmbiguousResourceName,
            {__FILE__, __LINE__, kComponent, "kzpql::kErrorAmbiguousResourceName"});
        error.data().addUsageString("kUsageTypeRequestedDeviceName", resourceName);
        error.raise();
    }
    // Exactly one item remains at this point, and its bag is kept for all later reads.
    bag_ = items.front();
}

// Each getter reads its tag from the stored bag on each call.
std::string SystemAPIHelper::getInterfacePath() const { return bag_.getString(kInterfacePathTag); }

std::string SystemAPIHelper::getConfiguredTopology() const {
    return bag_.getString(kConfiguredTopologyTag);
}

uint32_t SystemAPIHelper::getModelNumber() const { return bag_.getUInt32(kModelNumberTag); }

std::string SystemAPIHelper::getExpertName() const { return bag_.getString(kExpertNameTag); }

bool SystemAPIHelper::getRelayTestKind1Supported() const {
    return bag_.getBool(kRelayTestKind1Tag);
}

bool SystemAPIHelper::getRelayTestKind0Supported() const {
    return bag_.getBool(kRelayTestKind0Tag);
}

}  // namespace sass
