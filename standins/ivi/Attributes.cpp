/*
 * Builds the attribute map that each new session starts from, using one constant table of id, type
 * and optional name. Each entry becomes an Attribute with that type and name. Every value, flag
 * and callback is left at the defaults the Attribute struct gives. The result is returned by
 * value, so each call hands out a fresh, independent map that the caller may change freely.
 */
#include "Attributes.h"

#include <utility>

namespace ivistandin {

namespace {

// One row of the inherent table. Only its id, type and optional name are taken from the row;
// everything else comes from Attribute's defaults.
struct Inherent {
    ViAttr id;
    ValueType type;
    const char* name;  // null: named after its id
};

// Names are known for the attributes the driver reaches; the others carry their id.
constexpr Inherent kInherent[] = {
    {1050203, ValueType::int32, "IVI_ATTR_CHANNEL_COUNT"},
    {1050519, ValueType::int32, nullptr},
    {1050520, ValueType::int32, nullptr},
    {1050505, ValueType::int32, nullptr},
    {1050506, ValueType::int32, nullptr},
    {1050501, ValueType::int32, nullptr},
    {1050502, ValueType::int32, nullptr},
    {1050101, ValueType::int32, "IVI_ATTR_PRIMARY_ERROR"},
    {1050102, ValueType::int32, "IVI_ATTR_SECONDARY_ERROR"},
    {1050515, ValueType::int32, "IVI_ATTR_SPECIFIC_DRIVER_CLASS_SPEC_MAJOR_VERSION"},
    {1050516, ValueType::int32, "IVI_ATTR_SPECIFIC_DRIVER_CLASS_SPEC_MINOR_VERSION"},
    {1050503, ValueType::int32, nullptr},
    {1050504, ValueType::int32, nullptr},
    {1050325, ValueType::int32, nullptr},
    {1050327, ValueType::string, "IVI_ATTR_SUPPORTED_INSTRUMENT_MODELS"},
    {1050511, ValueType::string, "IVI_ATTR_INSTRUMENT_MANUFACTURER"},
    {1050512, ValueType::string, "IVI_ATTR_INSTRUMENT_MODEL"},
    {1050518, ValueType::string, nullptr},
    {1050301, ValueType::string, nullptr},
    {1050552, ValueType::string, nullptr},
    {1050517, ValueType::string, nullptr},
    {1050007, ValueType::string, "IVI_ATTR_DRIVER_SETUP"},
    {1050553, ValueType::string, nullptr},
    {1050103, ValueType::string, "IVI_ATTR_ERROR_ELABORATION"},
    {1050402, ValueType::string, nullptr},
    {1050401, ValueType::string, "IVI_ATTR_GROUP_CAPABILITIES"},
    {1050510, ValueType::string, nullptr},
    {1050304, ValueType::string, "IVI_ATTR_IO_RESOURCE_DESCRIPTOR"},
    {1050324, ValueType::string, nullptr},
    {1050305, ValueType::string, nullptr},
    {1050303, ValueType::string, nullptr},
    {1050302, ValueType::string, nullptr},
    {1050551, ValueType::string, "IVI_ATTR_SPECIFIC_DRIVER_REVISION"},
    {1050513, ValueType::string, "IVI_ATTR_SPECIFIC_DRIVER_VENDOR"},
    {1050514, ValueType::string, "IVI_ATTR_SPECIFIC_DRIVER_DESCRIPTION"},
    {1050603, ValueType::addr, nullptr},
    {1050602, ValueType::addr, nullptr},
    {1050801, ValueType::addr, nullptr},
    {1050004, ValueType::boolean, nullptr},
    {1050051, ValueType::boolean, nullptr},
    {1050021, ValueType::boolean, nullptr},
    {1050003, ValueType::boolean, nullptr},
    {1050002, ValueType::boolean, nullptr},
    {1050006, ValueType::boolean, nullptr},
    {1050052, ValueType::boolean, nullptr},
    {1050005, ValueType::boolean, "IVI_ATTR_SIMULATE"},
    {1050022, ValueType::boolean, nullptr},
    {1050704, ValueType::boolean, nullptr},
    {1050708, ValueType::boolean, nullptr},
    {1050023, ValueType::boolean, nullptr},
    {1050321, ValueType::session, nullptr},
    {1050322, ValueType::session, nullptr},
};

}  // namespace

// Walks kInherent in table order. The map is keyed and sorted by id, so the table's order does not
// carry over. If an id were listed twice, emplace would keep the first entry and ignore the later
// one.
std::map<ViAttr, Attribute> inherentAttributes() {
    std::map<ViAttr, Attribute> attributes;
    for (const Inherent& inherent : kInherent) {
        Attribute attribute;
        // An entry with no name is named after its id: the row for 1050519 gives
        // "IVI_ATTR_1050519". Named rows keep their literal unchanged.
        attribute.name = inherent.name != nullptr ? std::string(inherent.name)
                                                  : "IVI_ATTR_" + std::to_string(inherent.id);
        attribute.type = inherent.type;
        // The name string is moved into the map instead of copied. The attribute's value fields
        // stay zero, empty or VI_FALSE, with no read or write callback.
        attributes.emplace(inherent.id, std::move(attribute));
    }
    return attributes;
}

}  // namespace ivistandin
