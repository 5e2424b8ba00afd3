#pragma once

#include <cstdint>

#include "errors/Status.h"
#include "kzhtl/err/Allocator.h"
#include "kzxlator/Session.h"

// The json1 formatter: turns a status and its nested errors into text, one level per status,
// from each translator's static description and its "json1" dynamic description
// {"dynamic": [items], "debug": [items]}, where an item is {"type", "key", "value"}.
namespace kzxlator {

// Texts written around the parts of one level; null writes nothing.
struct SectionAffixes {
    const char* staticBegin;
    const char* staticEnd;
    const char* dynamicBegin;
    const char* dynamicEnd;
    const char* debugBegin;
    const char* debugEnd;
};

// Texts written around the parts of one report item; null writes nothing.
struct ItemAffixes {
    const char* itemBegin;
    const char* itemEnd;
    const char* keyBegin;
    const char* keyEnd;
    const char* valueBegin;
    const char* valueEnd;
    const char* elementBegin;
    const char* elementEnd;
    const char* elementSeparator;
};

// A row of an item table. A table ends with a row whose type is null; its affixes serve every
// type that no row names.
struct ItemRow {
    const char* type;
    ItemAffixes affixes;
};

namespace json1 {

// Rewrites the text of one level before it joins the output.
class NestedFormatter {
public:
    virtual ~NestedFormatter() = default;
    virtual void formatLevel(int depth, kzhtl::err::String& levelText, kzerr::Status& err) = 0;
};

// The status as plain text: the static description, a line end, the dynamic items one per line
// as "key: value", and each nested level after a blank line, indented by three spaces per depth.
void translateErrStatusToRawText(Session* session, const kzerr::Status& status, uint32_t langAde,
                                 uint32_t flags, kzhtl::err::String* out, kzerr::Status& err);

}  // namespace json1

// The whole status at depth 0 into out, then line ends trimmed from both ends of out. Nothing
// when the code is 0 or err already holds an error.
void formatStatusText(Session& session, const SectionAffixes& sections, const ItemRow* items,
                      json1::NestedFormatter& formatter, const kzerr::Status& status,
                      uint32_t langAde, uint32_t flags, kzhtl::err::String& out,
                      kzerr::Status& err);

// Appends one level and, with kNestedErrors, the levels of its "nested_error" member (an object
// or an array of objects). Nested levels render with static, dynamic and nested parts, and with
// debug items when this level has them.
void translateErrStatusToFormattedText(Session& session, const SectionAffixes& sections,
                                       const ItemRow* items, json1::NestedFormatter& formatter,
                                       int depth, int32_t code, const char* json,
                                       uint32_t langAde, uint32_t flags, kzhtl::err::String& out,
                                       kzerr::Status& err);

// Appends the rendering of the item array at `array`; on an invalid item nothing of the array
// is appended and err holds -52005.
void formatDynamicReportItems(const ItemRow* items, const char* array, kzhtl::err::String& out,
                              kzerr::Status& err);

// Removes every carriage return and line feed from both ends.
void trimLineEnds(kzhtl::err::String& text);

}  // namespace kzxlator
