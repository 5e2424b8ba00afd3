/*
 * Holds the parsed content as a list of section pointers, each section with a list of item
 * pointers, and every name, tag and value as a separate heap text. The parser fills it through
 * iniAddSection and iniStoreItem. The public lookups go through iniFindSection, which remembers
 * its last hit in lastSection, so anything that frees sections must also clear that pointer.
 */
#include "sass/iniReader/IniObject.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace sass {
namespace {

constexpr size_t kInitialResultSize = 256;

// The lists store pointers, so an element is the address of a slot that holds a section pointer.
int compareSectionName(const void* element, const void* key) {
    return std::strcmp((*static_cast<IniFileSection* const*>(element))->name,
                       static_cast<const char*>(key));
}

int compareItemTag(const void* element, const void* key) {
    return std::strcmp((*static_cast<IniFileItem* const*>(element))->tag,
                       static_cast<const char*>(key));
}

IniFileSection* sectionAt(const IniObject* object, size_t position) {
    return *static_cast<IniFileSection**>(object->sections.at(position));
}

}  // namespace

// text need not end in a NUL. Exactly length bytes are copied, since callers pass slices of a
// line.
char* iniCopyText(const char* text, size_t length) {
    char* copy = static_cast<char*>(std::malloc(length + 1));
    if (copy != nullptr) {
        std::memcpy(copy, text, length);
        copy[length] = '\0';
    }
    return copy;
}

void iniFreeItem(IniFileItem* item) {
    if (item != nullptr) {
        std::free(item->tag);
        std::free(item->value);
        delete item;
    }
}

void iniFreeSection(IniFileSection* section) {
    if (section == nullptr) {
        return;
    }
    // Each item is freed here. The items list frees its own block in its destructor when the
    // section is deleted.
    for (size_t position = 1; position <= section->items.count; ++position) {
        iniFreeItem(iniItemAt(section, position));
    }
    std::free(section->name);
    delete section;
}

void iniClearSections(IniObject* object) {
    while (object->sections.count > 0) {
        IniFileSection* section = nullptr;
        // Taking the last element each time means the rest never has to shift.
        object->sections.removeAt(object->sections.count, &section);
        iniFreeSection(section);
    }
    // lastSection would otherwise point at a freed section.
    object->lastSection = nullptr;
}

IniObject* IniNew() {
    IniObject* object = new (std::nothrow) IniObject;
    if (object == nullptr) {
        return nullptr;
    }
    // The result buffer exists from the start, holding an empty text, so IniGetString only ever
    // resizes it.
    object->result = static_cast<char*>(std::malloc(kInitialResultSize));
    if (object->result == nullptr) {
        delete object;
        return nullptr;
    }
    object->result[0] = '\0';
    object->resultSize = kInitialResultSize;
    return object;
}

void IniDispose(IniObject* object) {
    if (object == nullptr) {
        return;
    }
    iniClearSections(object);
    std::free(object->result);
    delete object;
}

IniFileSection* iniFindSection(IniObject* object, const char* name) {
    if (object == nullptr || name == nullptr) {
        return nullptr;
    }
    // Repeated lookups of the same section skip the linear search.
    if (object->lastSection != nullptr && std::strcmp(object->lastSection->name, name) == 0) {
        return object->lastSection;
    }
    const size_t position = object->sections.find(name, &compareSectionName);
    if (position == 0) {
        return nullptr;
    }
    object->lastSection = sectionAt(object, position);
    return object->lastSection;
}

size_t iniFindItem(const IniFileSection* section, const char* tag) {
    return tag != nullptr ? section->items.find(tag, &compareItemTag) : 0;
}

IniFileItem* iniItemAt(const IniFileSection* section, size_t position) {
    void* slot = section->items.at(position);
    return slot != nullptr ? *static_cast<IniFileItem**>(slot) : nullptr;
}

IniFileSection* iniAddSection(IniObject* object, const char* name, size_t length) {
    char* copy = iniCopyText(name, length);
    if (copy == nullptr) {
        return nullptr;
    }
    // A header seen before returns the existing section, so items under repeated headers of one
    // name end up in one section.
    const size_t position = object->sections.find(copy, &compareSectionName);
    if (position != 0) {
        std::free(copy);
        return sectionAt(object, position);
    }
    IniFileSection* section = new (std::nothrow) IniFileSection;
    if (section == nullptr) {
        std::free(copy);
        return nullptr;
    }
    section->name = copy;
    if (object->sections.append(&section) != kIniOk) {
        iniFreeSection(section);
        return nullptr;
    }
    return section;
}

int iniStoreItem(IniFileSection* section, const char* tag, size_t tagLength, const char* value,
                 size_t valueLength) {
    // Example: "abc" of length 5 is stored as abc of length 3, and "" becomes empty. A lone quote
    // character of length 1 is kept.
    if (valueLength >= 2 && value[0] == '"' && value[valueLength - 1] == '"') {
        ++value;
        valueLength -= 2;
    }
    char* valueCopy = iniCopyText(value, valueLength);
    char* tagCopy = iniCopyText(tag, tagLength);
    if (valueCopy == nullptr || tagCopy == nullptr) {
        std::free(valueCopy);
        std::free(tagCopy);
        return kIniNoMemory;
    }
    const size_t position = iniFindItem(section, tagCopy);
    // A repeated tag keeps its position and its first tag copy; only the value is replaced.
    if (position != 0) {
        IniFileItem* item = iniItemAt(section, position);
        std::free(tagCopy);
        std::free(item->value);
        item->value = valueCopy;
        return kIniOk;
    }
    IniFileItem* item = new (std::nothrow) IniFileItem{tagCopy, valueCopy};
    if (item == nullptr) {
        std::free(valueCopy);
        std::free(tagCopy);
        return kIniNoMemory;
    }
    // If the list cannot grow, iniFreeItem releases both copies and the item itself.
    if (section->items.append(&item) != kIniOk) {
        iniFreeItem(item);
        return kIniNoMemory;
    }
    return kIniOk;
}

int IniHasSection(IniObject* object, const char* section) {
    return iniFindSection(object, section) != nullptr ? 1 : 0;
}

int IniHasItem(IniObject* object, const char* section, const char* tag) {
    const IniFileSection* found = iniFindSection(object, section);
    return found != nullptr && iniFindItem(found, tag) != 0 ? 1 : 0;
}

int IniItemCount(IniObject* object, const char* section) {
    const IniFileSection* found = iniFindSection(object, section);
    return found != nullptr ? static_cast<int>(found->items.count) : 0;
}

int IniGetNthItem(IniObject* object, const char* section, int n, const char** tag) {
    const IniFileSection* found = iniFindSection(object, section);
    // n is checked before the cast, since a negative n would become a huge position. A position
    // past the end makes iniItemAt return null.
    if (found == nullptr || n < 1) {
        return 0;
    }
    const IniFileItem* item = iniItemAt(found, static_cast<size_t>(n));
    if (item == nullptr) {
        return 0;
    }
    if (tag != nullptr) {
        *tag = item->tag;
    }
    return 1;
}

const char* IniGetRawValue(IniObject* object, const char* section, const char* tag) {
    const IniFileSection* found = iniFindSection(object, section);
    if (found == nullptr) {
        return nullptr;
    }
    // A missing tag gives position 0, for which iniItemAt returns null, so no separate check is
    // needed.
    const IniFileItem* item = iniItemAt(found, iniFindItem(found, tag));
    return item != nullptr ? item->value : nullptr;
}

}  // namespace sass
