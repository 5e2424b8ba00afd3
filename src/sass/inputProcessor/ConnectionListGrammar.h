#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sass/utility/stringUtilities.h"

// The steps of reading connection lists ("a->b, [a->x->b]") and paths ("a->x, x->b") that need no
// topology. Each step refuses its input with a kzerr::Exception; none changes anything.
namespace sass {

// The separator of two channel names.
inline constexpr char kChannelSeparator[] = "->";

// The trimmed text; a null or blank text fails with errorCode.
std::string trimInput(const char* text, int32_t errorCode);

// An item with its brackets removed, and whether it had them (an explicit path).
struct StrippedItem {
    std::string text;
    bool isExplicit;
};

// Only a "[" as the first character opens an explicit path, which must then end with "]"; the
// text between the brackets is not trimmed again.
StrippedItem stripBrackets(const std::string& item);

// The names between the separators, left to right, empty ones kept ("a->" gives "a" and "").
// Text without a separator fails with errorCode.
std::vector<std::string> splitChannels(const std::string& text, int32_t errorCode);

// Refuses an empty end and two ends that are one name regardless of case.
void checkConnectionEnds(const std::string& first, const std::string& second);

// The names of a path written as hops (trimmed comma items), as written: the first hop's two
// names, then the second name of every further hop. Each hop must start where the previous one
// ended and may not come back to the first name.
std::vector<std::string> joinPathHops(const std::vector<std::string>& hops);

}  // namespace sass
