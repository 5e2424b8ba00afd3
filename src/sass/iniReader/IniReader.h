#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "sass/iniReader/IniFile.h"

namespace sass {

// Reads a whole INI file at construction and answers typed questions about it, raising
// kzerr::Exception instead of returning codes. Names are case-sensitive; items keep file order.
class IniReader {
public:
    explicit IniReader(const char* path);
    IniReader(const IniReader&) = delete;
    IniReader& operator=(const IniReader&) = delete;
    virtual ~IniReader();

    bool sectionExists(const char* section) const;
    size_t itemCount(const char* section) const;
    // index counts from 0.
    std::string itemName(const char* section, size_t index) const;
    bool itemExists(const char* section, const char* item) const;
    // The decoded value; a missing section or item raises 0xBFFA5009.
    std::string getString(const char* section, const char* item) const;

    // T = std::string.
    template <typename T>
    T getItem(const char* section, const char* item) const;

    // (name, value) pairs in item order. T = std::string, or uint16_t written in decimal digits
    // only (anything else, a sign included, raises boost::bad_lexical_cast).
    template <typename T>
    std::vector<std::pair<std::string, T>> getSectionItems(const char* section) const;

private:
    // Raises 0xBFFA5007 when the section does not exist (after the name checks).
    void requireSection(const char* section) const;
    void checkItemName(const char* item) const;

    IniObject* object_;
};

extern template std::string IniReader::getItem<std::string>(const char*, const char*) const;
extern template std::vector<std::pair<std::string, std::string>>
IniReader::getSectionItems<std::string>(const char*) const;
extern template std::vector<std::pair<std::string, uint16_t>> IniReader::getSectionItems<uint16_t>(
    const char*) const;

}  // namespace sass
