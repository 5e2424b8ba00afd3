/*
 * Checks a create request for a simulated PXI module and writes the module's identity into the new
 * entry's persisted section. `create` reads the request's properties in a fixed order: simulated
 * flag, vendor, model, chassis, slot, then an optional alias. It throws a validation error at the
 * first one that fails, and it adds each tag to `consumed` only once that tag has passed. The
 * mapper given at construction turns the model name into a number. When the request has no alias,
 * or an empty one, the alias is generated from chassis and slot against the document. Only after
 * every check has passed are the seven members written.
 */
#include "kzjsonconfig_sae/deviceInterface/pxi/PXICreateNewSimulatedItem.h"

#include <cstdint>
#include <string>

#include <boost/lexical_cast.hpp>
#include <boost/regex.hpp>

#include "errors/ComponentName.h"
#include "errors/Exception.h"
#include "kzjsonconfig/CaselessText.h"
#include "kzjsonconfig/CheckName.h"
#include "kzjsonconfig/ConfigurationKeys.h"
#include "kzjsonconfig/PXIAlias.h"
#include "kzjsonconfig/SectionMember.h"
#include "kzjsonconfig_sae/ModelNameAndModelNumberMapperInterface.h"
#include "kzjsonlh/JsonAccess.h"
#include "kzjsonlh/JsonDocument.h"
#include "sysapix/HResultException.h"
#include "sysapix/propbag/PropertyBagHandle.h"

namespace kzjsonconfig_sae {

namespace {

constexpr uint32_t kSimulatedTag = 0x1009000;
constexpr uint32_t kVendorTag = 0x1004000;
constexpr uint32_t kModelTag = 0x1006000;
constexpr uint32_t kChassisTag = 0x100A000;
constexpr uint32_t kSlotTag = 0x100B000;
constexpr uint32_t kAliasTag = 0x101F000;

constexpr char kVendor[] = "korzel";
// Every simulated module has this PCI device ID.
constexpr uint32_t kSimulatedDeviceId = 0xC4C4;
constexpr HRESULT kS_OK = 0;

const sysapix::SourceLocation kNotSimulated{__FILE__, 34, kzerr::kComponentName};
const sysapix::SourceLocation kOtherVendor{__FILE__, 94, kzerr::kComponentName};
const sysapix::SourceLocation kBadChassis{__FILE__, 122, kzerr::kComponentName};
const sysapix::SourceLocation kBadSlot{__FILE__, 140, kzerr::kComponentName};

// Compares the two byte ranges as UTF-8 while ignoring letter case, so the vendor check accepts
// any capitalisation of the expected name.
bool sameText(const std::string& lhs, const char* rhs) {
    const std::string other(rhs);
    return kzjsonconfig::utf8CaseInsensitiveCompare(lhs.data(), lhs.data() + lhs.size(),
                                                    other.data(),
                                                    other.data() + other.size()) == 0;
}

// The digits of a "PXI<n>" text, n from 1 without leading zeros.
std::string chassisDigits(const std::string& text) {
    // The `(?i)` makes the prefix caseless, so "pxi12" yields "12". "PXI", "PXI0" and "PXI012" do
    // not match and are refused. Because the pattern is a function-local static, it is compiled
    // once.
    static const boost::regex pattern("^(?i)PXI([1-9][0-9]*)$", boost::regex::perl);
    boost::smatch match;
    if (!boost::regex_match(text, match, pattern)) {
        throw sysapix::ValidationValueException(kBadChassis);
    }
    return match.str(1);
}

// Wraps the value in a new JSON string and stores it in `persisted` under `name` through
// `setMember`.
void setString(cJSON* persisted, const char* name, const std::string& value) {
    kzjsonconfig::setMember(persisted, name, kzjsonlh::createString(value));
}

}  // namespace

// Nothing is written to `persisted` until every check has passed. A request that throws partway
// leaves only the tags checked before the failure in `consumed`.
void PXICreateNewSimulatedItem::create(const sysapix::PropertyBagHandle& request,
                                       const kzjsonconfig::ConfigurationData& document,
                                       std::set<uint32_t>& consumed, cJSON* persisted) {
    // A request that is not marked simulated is refused before any other property is read.
    if (!request.get<bool>(kSimulatedTag)) {
        throw sysapix::ValidationValueException(kNotSimulated);
    }
    consumed.insert(kSimulatedTag);

    if (!sameText(request.get<std::string>(kVendorTag), kVendor)) {
        throw sysapix::ValidationValueException(kOtherVendor);
    }
    consumed.insert(kVendorTag);

    // The number comes from the mapper, and it is stored below as the subsystem ID.
    const uint32_t modelNumber =
        mapper_->getModelNumber(request.get<std::string>(kModelTag).c_str());
    consumed.insert(kModelTag);

    // The chassis tag is consumed once its text has the right form, before the digits are
    // converted.
    const std::string digits = chassisDigits(request.get<std::string>(kChassisTag));
    consumed.insert(kChassisTag);
    // Above the int32 range this throws the conversion's own bad cast.
    const int32_t chassis = boost::lexical_cast<int32_t>(digits);

    const int32_t slot = request.get<int32_t>(kSlotTag);
    // Slots 1 and below are refused, so the lowest slot accepted is 2.
    if (slot <= 1) {
        throw sysapix::ValidationValueException(kBadSlot);
    }
    consumed.insert(kSlotTag);

    std::string alias;
    // `HasTag` returns an HRESULT, so only S_OK means the alias is present. Without it the alias
    // stays empty.
    if (request.get()->HasTag(kAliasTag) == kS_OK) {
        alias = request.get<std::string>(kAliasTag);
        {
            // The inner block ends the status's scope before the alias tag is consumed, so an
            // invalid name throws before the tag is recorded.
            kzerr::ThrowingStatus status;  // throws a broken rule at the scope's end
            kzcheckname::checkName(alias.c_str(), false, status);
        }
        consumed.insert(kAliasTag);
    }
    // This covers both a request without the alias tag and one whose alias text is empty.
    if (alias.empty()) {
        alias = kzjsonconfig::createPXIAlias(chassis, slot, document);
    }

    namespace keys = kzjsonconfig::keys;
    setString(persisted, keys::alias, alias);
    kzjsonconfig::setMember(persisted, keys::simulated, kzjsonlh::createBool(1));
    // Simulated entries are written with an empty serial number.
    setString(persisted, keys::serial_number, "");
    kzjsonlh::setUInt32Member(persisted, keys::device_id, kSimulatedDeviceId);
    // The model number from the mapper goes into the subsystem ID member.
    kzjsonlh::setUInt32Member(persisted, keys::subsystem_id, modelNumber);
    kzjsonlh::setInt32Member(persisted, keys::pxi_chassis_number, chassis);
    kzjsonlh::setInt32Member(persisted, keys::pxi_slot_number, slot);
}

}  // namespace kzjsonconfig_sae
