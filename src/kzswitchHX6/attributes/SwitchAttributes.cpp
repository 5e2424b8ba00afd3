/*
 * Registers the driver's own attributes with the engine from the kRows table and keeps each
 * attribute object alive while the SwitchAttributes object lives. The constructor walks kRows in
 * order and lets addAttribute build the object of each row's kind, keeping every object in
 * attributes_. Only after all rows are registered does it install the driver's read and write
 * callbacks on the engine's simulate and driver-revision attributes. Any throw along the way
 * destroys the objects already built, last first, and rethrows; the destructor destroys them in
 * that same order.
 */
#include "kzswitchHX6/attributes/SwitchAttributes.h"

#include <iterator>
#include <string>

#include "kzswitchHX6/attributes/SwitchAttributeCallbacks.h"
#include "kzswitchHX6/attributes/SwitchAttributeIds.h"
#include "kzswitchHX6/session/Session.h"
#include "miivi/attributes/Attribute.h"

namespace kzswitchhx6 {

namespace {

using BooleanAttribute =
    miivi::Attribute<unsigned short, IviBooleanReadCallback, IviBooleanWriteCallback>;
using Int32Attribute = miivi::AttributeInt<int, IviInt32ReadCallback, IviInt32WriteCallback>;
using StringAttribute =
    miivi::Attribute<char*, IviStringReadCallback, IviStringWriteCallback, std::string>;

// Chooses the attribute type, default and callbacks in addAttribute; a new enumerator needs a case
// there.
enum class Kind { boolean, real64, int32, string };

struct Row {
    ViAttr id;
    const char* name;  // also the name of the id's constant
    Kind kind;
    IviAttrFlags flags;
};

// Stringizes the id before expansion, so KZSWITCH_ROW(KZSWITCH_ATTR_WIRE_MODE, int32, 0xC4D0)
// gives {KZSWITCH_ATTR_WIRE_MODE, "KZSWITCH_ATTR_WIRE_MODE", Kind::int32, 0xC4D0}.
#define KZSWITCH_ROW(id, kind, flags) {id, #id, Kind::kind, flags}

// In the order of registration. Every default is zero: false, 0, 0.0 or no text.
constexpr Row kRows[] = {
    KZSWITCH_ROW(KZSWITCH_ATTR_IS_SOURCE_CHANNEL, boolean, 0xC4C0),
    KZSWITCH_ROW(KZSWITCH_ATTR_IS_CONFIGURATION_CHANNEL, boolean, 0xC4C0),
    KZSWITCH_ROW(KZSWITCH_ATTR_IS_DEBOUNCED, boolean, 0xC0B0),
    KZSWITCH_ROW(KZSWITCH_ATTR_INFINITE_POWER_BUDGET, boolean, 0xC0C0),
    KZSWITCH_ROW(KZSWITCH_ATTR_SETTLING_TIME, real64, 0xCC80),
    KZSWITCH_ROW(KZSWITCH_ATTR_TEMPERATURE, real64, 0xC0B0),
    KZSWITCH_ROW(KZSWITCH_ATTR_BANDWIDTH, real64, 0xC4D0),
    KZSWITCH_ROW(KZSWITCH_ATTR_MAX_DC_VOLTAGE, real64, 0xC4D0),
    KZSWITCH_ROW(KZSWITCH_ATTR_MAX_AC_VOLTAGE, real64, 0xC4D0),
    KZSWITCH_ROW(KZSWITCH_ATTR_MAX_SWITCHING_AC_CURRENT, real64, 0xC4D0),
    KZSWITCH_ROW(KZSWITCH_ATTR_MAX_SWITCHING_DC_CURRENT, real64, 0xC4D0),
    KZSWITCH_ROW(KZSWITCH_ATTR_MAX_CARRY_AC_CURRENT, real64, 0xC4D0),
    KZSWITCH_ROW(KZSWITCH_ATTR_MAX_CARRY_DC_CURRENT, real64, 0xC4D0),
    KZSWITCH_ROW(KZSWITCH_ATTR_MAX_SWITCHING_AC_POWER, real64, 0xC4D0),
    KZSWITCH_ROW(KZSWITCH_ATTR_MAX_SWITCHING_DC_POWER, real64, 0xC4D0),
    KZSWITCH_ROW(KZSWITCH_ATTR_MAX_CARRY_AC_POWER, real64, 0xC4D0),
    KZSWITCH_ROW(KZSWITCH_ATTR_MAX_CARRY_DC_POWER, real64, 0xC4D0),
    KZSWITCH_ROW(KZSWITCH_ATTR_CHARACTERISTIC_IMPEDANCE, real64, 0xC4D0),
    KZSWITCH_ROW(KZSWITCH_ATTR_NUM_OF_ROWS, int32, 0xC0D0),
    KZSWITCH_ROW(KZSWITCH_ATTR_NUM_OF_COLUMNS, int32, 0xC0D0),
    KZSWITCH_ROW(KZSWITCH_ATTR_NUMBER_OF_RELAYS, int32, 0xC0D0),
    KZSWITCH_ROW(KZSWITCH_ATTR_WIRE_MODE, int32, 0xC4D0),
    KZSWITCH_ROW(KZSWITCH_ATTR_SERIAL_NUMBER, string, 0xC0D0),
};

#undef KZSWITCH_ROW

// Real64 and Int32 attributes have no range table; reals compare exactly.
constexpr IviRangeTablePtr kNoRangeTable = nullptr;
constexpr ViReal64 kComparePrecision = 0.0;

// Builds the attribute object for one row with a zero default. It is returned as shared_ptr<void>,
// which still destroys it as its real type, so one vector can hold all four types.
std::shared_ptr<void> addAttribute(miivi::IviWrapper& wrapper, const Row& row) {
    switch (row.kind) {
        case Kind::boolean:
            return std::make_shared<BooleanAttribute>(wrapper, row.id, row.name, VI_FALSE,
                                                      row.flags, &readBooleanAttribute,
                                                      &writeBooleanAttribute);
        case Kind::real64:
            return std::make_shared<miivi::AttributeViReal64>(
                wrapper, row.id, row.name, row.flags, &readReal64Attribute,
                &writeReal64Attribute, 0.0, kNoRangeTable, kComparePrecision);
        case Kind::int32:
            return std::make_shared<Int32Attribute>(wrapper, row.id, row.name, 0, row.flags,
                                                    &readInt32Attribute, &writeInt32Attribute,
                                                    kNoRangeTable);
        case Kind::string:
            return std::make_shared<StringAttribute>(wrapper, row.id, row.name, nullptr,
                                                     row.flags, &readStringAttribute,
                                                     &writeStringAttribute);
    }
    // Reached only for a Kind value outside the four enumerators.
    return nullptr;
}

}  // namespace

SwitchAttributes::SwitchAttributes(miivi::IviWrapper& wrapper) {
    // One allocation for all rows; with the capacity reserved, push_back does not reallocate after
    // an attribute has been built.
    attributes_.reserve(std::size(kRows));
    try {
        for (const Row& row : kRows) {
            attributes_.push_back(addAttribute(wrapper, row));
        }
        // The hooks are set after the attributes, so a failure here also reaches the catch, which
        // removes them.
        wrapper.SetAttrWriteCallbackViBoolean(IVI_ATTR_SIMULATE, &simulateWriteCallback, 0);
        wrapper.SetAttrReadCallbackViBoolean(IVI_ATTR_SIMULATE, &simulateReadCallback, 0);
        wrapper.SetAttrReadCallbackViString(IVI_ATTR_SPECIFIC_DRIVER_REVISION,
                                            &driverRevisionReadCallback, 0);
    } catch (...) {
        // Undoes the registrations made so far, newest first, before the exception leaves the
        // constructor.
        removeAll();
        throw;
    }
}

SwitchAttributes::~SwitchAttributes() { removeAll(); }

// Pops one element at a time, so the objects are destroyed strictly from the last registered back
// to the first.
void SwitchAttributes::removeAll() noexcept {
    while (!attributes_.empty()) {
        attributes_.pop_back();
    }
}

}  // namespace kzswitchhx6
