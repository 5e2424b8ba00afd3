/*
 * Turns lines into sections and items. parseLine classifies each line as blank, comment, header or
 * item and stores what it finds, with the current section carried from one call to the next.
 * IniParse drives the line reader and, once every line is read, joins multi-line items.
 */
#include "sass/iniReader/IniParse.h"

#include <cstring>

namespace sass {
namespace {

// White space as the C locale's isspace: space, tab, LF, VT, FF, CR.
bool isSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

const char* skipSpace(const char* text, const char* end) {
    while (text < end && isSpace(*text)) {
        ++text;
    }
    return text;
}

const char* trimEnd(const char* begin, const char* end) {
    while (end > begin && isSpace(end[-1])) {
        --end;
    }
    return end;
}

// Handles one line; current is the section that items go to (null before the first header).
int parseLine(IniObject* object, const char* line, size_t length, IniFileSection*& current) {
    const char* end = line + length;
    const char* text = skipSpace(line, end);
    // Only a semicolon reached after any leading white space starts a comment.
    if (text == end || *text == ';') {
        return kIniOk;
    }
    if (*text == '[') {
        // The first ] closes the name, and any text after it is ignored. A header with no ] or
        // with an empty name leaves the current section as it was.
        const char* close = static_cast<const char*>(std::memchr(text, ']', end - text));
        if (close == nullptr) {
            return kIniOk;
        }
        const char* name = skipSpace(text + 1, close);
        const char* nameEnd = trimEnd(name, close);
        if (name == nameEnd) {
            return kIniOk;
        }
        IniFileSection* section = iniAddSection(object, name, nameEnd - name);
        if (section == nullptr) {
            return kIniNoMemory;
        }
        current = section;
        return kIniOk;
    }
    // The first = splits the line, so a value may itself contain =. Items that come before any
    // header are dropped.
    const char* equals = static_cast<const char*>(std::memchr(text, '=', end - text));
    if (equals == nullptr || current == nullptr) {
        return kIniOk;
    }
    const char* tagEnd = trimEnd(text, equals);
    const char* value = skipSpace(equals + 1, end);
    const char* valueEnd = trimEnd(value, end);
    if (tagEnd == text || valueEnd == value) {
        return kIniOk;
    }
    // Example: the line   key = "a b"   gives tag key and value "a b", which iniStoreItem stores
    // as a b.
    return iniStoreItem(current, text, tagEnd - text, value, valueEnd - value);
}

}  // namespace

int IniParse(IniObject* object, IniLineReader& reader) {
    // The old content is cleared first, so after a failure the object holds only the sections
    // parsed so far.
    iniClearSections(object);
    IniFileSection* current = nullptr;
    int result = IniReadLine(reader);
    while (result > 0) {
        result = parseLine(object, reader.line(), reader.length(), current);
        // A memory failure in parseLine returns before the join. Only a clean end of input reaches
        // it.
        if (result != kIniOk) {
            return result;
        }
        result = IniReadLine(reader);
    }
    if (result < 0) {
        return result;
    }
    return iniJoinMultiLineItems(object);
}

}  // namespace sass
