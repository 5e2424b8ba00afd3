/*
 * Renders a status as text one level at a time. formatLevelText asks the session for the static
 * description and, for a translator the details name, the json1 dynamic description. It wraps each
 * part in the section affixes and renders the "dynamic" and "debug" item arrays through the item
 * table. translateErrStatusToFormattedText passes each level through the NestedFormatter before
 * appending it, then recurses into "nested_error" with depth + 1. Item arrays are built in a
 * private string, so a bad item leaves out untouched; a bad nested child leaves the levels already
 * appended in place. formatStatusText starts at depth 0 and trims line ends from the result.
 */
#include <cstring>
#include <string>

#include "errors/JsonText.h"
#include "kzvold/StatusCodes.h"
#include "kzxlator/Json1.h"
#include "kzxlator/JsonReading.h"
#include "kzxlator/TranslationFlags.h"
#include "kzxlator/XlatorErrors.h"

namespace kzxlator {
namespace {

using kzerr::JsonText::Value;
using kzerr::JsonText::ValueKind;
using kzhtl::err::String;
using nKZVOLDS100::kzvolderr_invalidParameter;

// The translator of details that name none; it describes codes only.
constexpr char kDefaultTranslator[] = "kzxlator_default";
constexpr char kDynamicFormat[] = "json1";

// Null affixes are skipped, so a table can leave any part of an item or section bare.
void appendAffix(String& out, const char* affix, kzerr::Status& err) {
    if (affix != nullptr) {
        out.append(affix, err);
    }
}

void appendText(String& out, const std::string& text, kzerr::Status& err) {
    out.append(text.data(), text.size(), err);
}

// Scans up to the null-typed row that must end the table; that row's affixes answer any type no
// row names. An item without a "type" member gets the empty type, which matches only a row typed
// "".
const ItemAffixes& affixesFor(const ItemRow* items, const std::string& type) {
    const ItemRow* row = items;
    while (row->type != nullptr && type != row->type) {
        ++row;
    }
    return row->affixes;
}

// The whole array's text, for the details of an invalid item.
std::string containerText(const char* start) {
    const char* end = kzerr::JsonText::endOfContainer(start);
    // end points at the closing bracket, hence end + 1; when no closing bracket is found, the rest
    // of the text is quoted instead.
    return end != nullptr ? std::string(start, end + 1) : std::string(start);
}

// elementBegin, the decoded string, elementEnd; false with err set when it is no string.
bool appendElement(const ItemAffixes& affixes, const Value& element, String& out,
                   kzerr::Status& err) {
    std::string text;
    // Only strings render: a number, object or nested array as a value or element fails the whole
    // item array.
    if (!decodeString(element, text)) {
        reportError(err, kzvolderr_invalidParameter, KZXLATOR_HERE,
                    {{"formatDynamicReportItems",
                      "json1 dynamic object invalid. value can only be string"},
                     {"value type", typeNumber(element)}});
        return false;
    }
    appendAffix(out, affixes.elementBegin, err);
    appendText(out, text, err);
    appendAffix(out, affixes.elementEnd, err);
    return !err.isError();
}

// The rendering of one item's "value"; false with err set.
bool appendValue(const ItemAffixes& affixes, const char* array, const char* position,
                 String& out, kzerr::Status& err) {
    const Value value = kzerr::JsonText::readValue(position);
    if (value.kind == ValueKind::error) {
        // The details quote the whole array and the text from the bad value onwards.
        reportError(err, kzvolderr_invalidParameter, KZXLATOR_HERE,
                    {{"formatDynamicReportItems",
                      "json1 dynamic object invalid. something's wrong with value item"},
                     {"json1DynamicObjectBegin", containerText(array).c_str()},
                     {"value", position}});
        return false;
    }
    appendAffix(out, affixes.valueBegin, err);
    // An array renders each element between elementBegin and elementEnd, with elementSeparator
    // only between elements, so ["a","b"] gives elementBegin a elementEnd elementSeparator
    // elementBegin b elementEnd. An empty array leaves just valueBegin and valueEnd.
    if (value.kind == ValueKind::array) {
        ArrayElements elements(value.start);
        Value element;
        for (bool first = true; elements.next(element); first = false) {
            if (!first) {
                appendAffix(out, affixes.elementSeparator, err);
            }
            if (!appendElement(affixes, element, out, err)) {
                return false;
            }
        }
    } else if (!appendElement(affixes, value, out, err)) {
        return false;
    }
    appendAffix(out, affixes.valueEnd, err);
    return !err.isError();
}

// Renders every item into a string of its own, so that out gets all of them or none.
void formatItems(const ItemRow* items, const char* array, String& out, kzerr::Status& err) {
    // Items collect here and reach out only after the last one succeeds, so a failure at the third
    // item also drops the first two.
    String rendered;
    ArrayElements elements(array);
    Value item;
    while (elements.next(item)) {
        // An element that fails to parse arrives from ArrayElements::next with the error kind, so
        // it is reported here as a non-object.
        if (item.kind != ValueKind::object) {
            reportError(err, kzvolderr_invalidParameter, KZXLATOR_HERE,
                        {{"formatDynamicReportItems",
                          "json1 dynamic object invalid. each array item must be an object"},
                         {"json1DynamicObjectBegin", containerText(array).c_str()}});
            return;
        }
        std::string type;
        readStringMember(item.start, "type", type);
        const ItemAffixes& affixes = affixesFor(items, type);
        // itemBegin and itemEnd surround every item, even one with neither key nor value.
        appendAffix(rendered, affixes.itemBegin, err);
        std::string key;
        // The key part, affixes included, is left out when the member is missing, is not a string
        // or is empty.
        if (readStringMember(item.start, "key", key) && !key.empty()) {
            appendAffix(rendered, affixes.keyBegin, err);
            appendText(rendered, key, err);
            appendAffix(rendered, affixes.keyEnd, err);
        }
        const char* value = kzerr::JsonText::findMember(item.start, "value");
        // A missing "value" member renders no value part, not even its affixes.
        if (value != nullptr && !appendValue(affixes, array, value, rendered, err)) {
            return;
        }
        appendAffix(rendered, affixes.itemEnd, err);
        if (err.isError()) {
            return;
        }
    }
    out.append(rendered.c_str(), rendered.size(), err);
}

// The text of one level, without the levels nested in it.
void formatLevelText(Session& session, const SectionAffixes& sections, const ItemRow* items,
                     const char* name, int32_t code, const char* json, uint32_t langAde,
                     uint32_t flags, String& level, kzerr::Status& err) {
    AllocatedText staticText;
    if ((flags & kStaticDescription) != 0) {
        staticText.reset(
            session.getStaticDesc(code, name, langAde, &allocateText, nullptr, err));
    }
    // Only a translator that the details name contributes dynamic items.
    AllocatedText dynamicText;
    // One dynamic description serves both the dynamic and the debug section, fetched when either
    // flag is set.
    if ((flags & (kDynamicDescription | kDebugItems)) != 0 &&
        std::strcmp(name, kDefaultTranslator) != 0) {
        dynamicText.reset(
            session.getDynamicDesc(json, langAde, kDynamicFormat, &allocateText, nullptr, err));
    }
    // Parts always appear in the order static, dynamic, debug.
    if (staticText) {
        appendAffix(level, sections.staticBegin, err);
        level.append(staticText.get(), err);
        appendAffix(level, sections.staticEnd, err);
    }
    // The section affixes are written even when the description has no "dynamic" member.
    if (dynamicText && (flags & kDynamicDescription) != 0) {
        appendAffix(level, sections.dynamicBegin, err);
        const char* array = kzerr::JsonText::findMember(dynamicText.get(), "dynamic");
        if (array != nullptr) {
            formatDynamicReportItems(items, array, level, err);
        }
        appendAffix(level, sections.dynamicEnd, err);
    }
    if (dynamicText && (flags & kDebugItems) != 0) {
        appendAffix(level, sections.debugBegin, err);
        const char* array = kzerr::JsonText::findMember(dynamicText.get(), "debug");
        if (array != nullptr) {
            formatDynamicReportItems(items, array, level, err);
        }
        appendAffix(level, sections.debugEnd, err);
    }
}

}  // namespace

void trimLineEnds(String& text) {
    const char* data = text.c_str();
    // The end is trimmed first, so the scan from the front stops at the new end. "\r\nabc\n" loses
    // its last character, then its first two, leaving "abc"; text made only of line ends becomes
    // empty.
    uint64_t end = text.size();
    while (end > 0 && (data[end - 1] == '\r' || data[end - 1] == '\n')) {
        --end;
    }
    text.erase(end, text.size() - end);
    uint64_t begin = 0;
    while (begin < end && (data[begin] == '\r' || data[begin] == '\n')) {
        ++begin;
    }
    text.erase(0, begin);
}

void formatDynamicReportItems(const ItemRow* items, const char* array, String& out,
                              kzerr::Status& err) {
    // An error already held leaves out unchanged.
    if (err.isError()) {
        return;
    }
    reportingFailures(err, KZXLATOR_HERE, [&] { formatItems(items, array, out, err); });
}

void translateErrStatusToFormattedText(Session& session, const SectionAffixes& sections,
                                       const ItemRow* items, json1::NestedFormatter& formatter,
                                       int depth, int32_t code, const char* json,
                                       uint32_t langAde, uint32_t flags, String& out,
                                       kzerr::Status& err) {
    if (err.isError()) {
        return;
    }
    reportingFailures(err, KZXLATOR_HERE, [&] {
        std::string name;
        // A null json, or a "translator" member that is missing, not a string or empty, selects
        // the default translator, which gets no dynamic or debug parts.
        if (json == nullptr || !readStringMember(json, "translator", name) || name.empty()) {
            name = kDefaultTranslator;
        }
        String level;
        formatLevelText(session, sections, items, name.c_str(), code, json, langAde, flags, level,
                        err);
        // The formatter sees one level's text with its depth, never the whole output, and may
        // rewrite it before it is appended.
        formatter.formatLevel(depth, level, err);
        out.append(level.c_str(), level.size(), err);
        // Without kNestedErrors or without details, the recursion ends at this level.
        if (err.isError() || (flags & kNestedErrors) == 0 || json == nullptr) {
            return;
        }

        const char* nested = kzerr::JsonText::findMember(json, "nested_error");
        if (nested == nullptr) {
            return;
        }
        // Children always get static, dynamic and nested parts, whatever this level asked for;
        // only kDebugItems is passed down as it was.
        const uint32_t childFlags =
            (flags & kDebugItems) != 0
                ? kStaticDescription | kDynamicDescription | kDebugItems | kNestedErrors
                : kStaticDescription | kDynamicDescription | kNestedErrors;
        const auto formatChild = [&](const Value& child) {
            // The child object becomes its own NUL-terminated text, which serves as the child's
            // json, so its member lookups stay inside it.
            const std::string text(child.start, child.end);
            // A child without a numeric "code" is translated as code 0.
            const int32_t childCode = readCode(kzerr::JsonText::findMember(child.start, "code"), 0);
            translateErrStatusToFormattedText(session, sections, items, formatter, depth + 1,
                                              childCode, text.c_str(), langAde, childFlags, out,
                                              err);
        };
        const Value value = kzerr::JsonText::readValue(nested);
        // nested_error may be one object or an array of objects; any other kind fails after this
        // level has already been appended.
        if (value.kind == ValueKind::object) {
            formatChild(value);
        } else if (value.kind == ValueKind::array) {
            ArrayElements elements(value.start);
            Value child;
            // Stops at the first failure; levels appended for earlier children stay in out.
            while (!err.isError() && elements.next(child)) {
                if (child.kind != ValueKind::object) {
                    reportError(err, kzvolderr_invalidParameter, KZXLATOR_HERE,
                                {{"translateErrStatusToFormattedText",
                                  "nested_error contains invalid json type on one of the element"},
                                 {"json", json},
                                 {"invalid json_type", typeNumber(child)}});
                    return;
                }
                formatChild(child);
            }
        } else {
            reportError(err, kzvolderr_invalidParameter, KZXLATOR_HERE,
                        {{"translateErrStatusToFormattedText",
                          "nested_error contains invalid json type"},
                         {"json", json},
                         {"jsonz_type", typeNumber(value)}});
        }
    });
}

void formatStatusText(Session& session, const SectionAffixes& sections, const ItemRow* items,
                      json1::NestedFormatter& formatter, const kzerr::Status& status,
                      uint32_t langAde, uint32_t flags, String& out, kzerr::Status& err) {
    // Code 0 means no status, so nothing is written.
    if (status.code == 0 || err.isError()) {
        return;
    }
    translateErrStatusToFormattedText(session, sections, items, formatter, 0, status.code,
                                      status.json, langAde, flags, out, err);
    // Trims the whole of out, including any text it held before the call.
    trimLineEnds(out);
}

}  // namespace kzxlator
