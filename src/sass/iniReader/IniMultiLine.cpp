#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "sass/iniReader/IniObject.h"

namespace sass {
namespace {

constexpr char kLineMarker[] = " Line";
constexpr size_t kLineMarkerLength = sizeof(kLineMarker) - 1;

// A tag "<base> Line<digits>": the first " Line" followed by decimal digits up to the end,
// whose number does not overflow.
struct LineTag {
    bool valid = false;
    size_t baseLength = 0;
    long number = 0;
};

LineTag parseLineTag(const char* tag) {
    LineTag result;
    // Only the first " Line" counts. In "A Line B Line1" the text after it is not all digits, so
    // that tag is no line tag. "Msg Line2" gives base length 3 and number 2.
    const char* marker = std::strstr(tag, kLineMarker);
    if (marker == nullptr) {
        return result;
    }
    const char* digits = marker + kLineMarkerLength;
    if (*digits == '\0' || std::strspn(digits, "0123456789") != std::strlen(digits)) {
        return result;
    }
    // errno is cleared first so that an ERANGE left over from an earlier call is not taken for an
    // overflow.
    errno = 0;
    const long number = std::strtol(digits, nullptr, 10);
    if (errno == ERANGE) {
        return result;
    }
    result.valid = true;
    result.baseLength = static_cast<size_t>(marker - tag);
    result.number = number;
    return result;
}

// Replaces the run of items first..last (inclusive) by its first item, named by its base and
// holding the values of the run joined.
int joinRun(IniFileSection* section, size_t first, size_t last, size_t baseLength) {
    // Measuring the total first lets the joined value come from one allocation. If an allocation
    // fails, the section is left unchanged.
    size_t total = 0;
    for (size_t position = first; position <= last; ++position) {
        total += std::strlen(iniItemAt(section, position)->value);
    }
    IniFileItem* head = iniItemAt(section, first);
    char* tag = iniCopyText(head->tag, baseLength);
    char* value = static_cast<char*>(std::malloc(total + 1));
    if (tag == nullptr || value == nullptr) {
        std::free(tag);
        std::free(value);
        return kIniNoMemory;
    }
    char* out = value;
    for (size_t position = first; position <= last; ++position) {
        const char* part = iniItemAt(section, position)->value;
        const size_t length = std::strlen(part);
        std::memcpy(out, part, length);
        out += length;
    }
    *out = '\0';
    std::free(head->tag);
    std::free(head->value);
    head->tag = tag;
    head->value = value;
    // Removing from the highest position down keeps the positions still to be removed where they
    // were.
    for (size_t position = last; position > first; --position) {
        IniFileItem* removed = nullptr;
        section->items.removeAt(position, &removed);
        iniFreeItem(removed);
    }
    return kIniOk;
}

int joinSection(IniFileSection* section) {
    for (size_t first = 1; first <= section->items.count; ++first) {
        const LineTag head = parseLineTag(iniItemAt(section, first)->tag);
        if (!head.valid || head.number != 1) {
            continue;
        }
        size_t last = first;
        // The run takes every following valid line tag not numbered 1, checking neither the base
        // nor the order of numbers. Msg Line1, Msg Line2, Other Line7 become one item Msg, whose
        // value is the three values joined without a separator.
        while (last < section->items.count) {
            const LineTag next = parseLineTag(iniItemAt(section, last + 1)->tag);
            if (!next.valid || next.number == 1) {
                break;
            }
            ++last;
        }
        // The joined item now stands alone, so the next value of first is the item that followed
        // the run.
        const int result = joinRun(section, first, last, head.baseLength);
        if (result != kIniOk) {
            return result;
        }
    }
    return kIniOk;
}

}  // namespace

int iniJoinMultiLineItems(IniObject* object) {
    for (size_t position = 1; position <= object->sections.count; ++position) {
        const int result =
            joinSection(*static_cast<IniFileSection**>(object->sections.at(position)));
        if (result != kIniOk) {
            return result;
        }
    }
    return kIniOk;
}

}  // namespace sass
