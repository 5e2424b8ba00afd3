#pragma once

#include <cstddef>

#include "sass/iniReader/IniFile.h"
#include "sass/iniReader/IniList.h"

namespace sass {

// One item: tag and raw value (escapes are decoded on lookup), both owned heap texts.
struct IniFileItem {
    char* tag = nullptr;
    char* value = nullptr;
};

// One section: trimmed name and items (pointers to IniFileItem) in file order.
struct IniFileSection {
    char* name = nullptr;
    IniList items{sizeof(IniFileItem*)};
};

struct IniObject {
    IniList sections{sizeof(IniFileSection*)};
    IniFileSection* lastSection = nullptr;  // checked first by the next lookup by name
    char* result = nullptr;                 // the text of the last IniGetString
    size_t resultSize = 0;
};

// Heap copy of length bytes with a NUL, or null when memory is short.
char* iniCopyText(const char* text, size_t length);

void iniFreeItem(IniFileItem* item);
void iniFreeSection(IniFileSection* section);
// Frees every section and forgets the last section found.
void iniClearSections(IniObject* object);

IniFileSection* iniFindSection(IniObject* object, const char* name);
// Position (from 1) of the first item with this tag, or 0.
size_t iniFindItem(const IniFileSection* section, const char* tag);
IniFileItem* iniItemAt(const IniFileSection* section, size_t position);

// The section of that name, appended when it is new; null when memory is short.
IniFileSection* iniAddSection(IniObject* object, const char* name, size_t length);
// Stores tag and value (replacing the value of an existing tag in place), then removes one
// pair of enclosing double quotes from the stored value. 0 or -12.
int iniStoreItem(IniFileSection* section, const char* tag, size_t tagLength, const char* value,
                 size_t valueLength);

// Joins the "<base> Line<n>" runs of every section into single items. 0 or -12.
int iniJoinMultiLineItems(IniObject* object);

// The stored raw value, or null.
const char* IniGetRawValue(IniObject* object, const char* section, const char* tag);

}  // namespace sass
