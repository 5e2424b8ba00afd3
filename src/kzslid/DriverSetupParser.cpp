/*
 * Splits the DriverSetup part of an IVI option string into tag and value entries and answers typed
 * getters from them. Tags are registered with addTag first; entries_ keeps them ahead of tags
 * appended by lenient parsing, and registeredCount_ marks the border. parse sets parsed_ only on
 * success, and every getter goes through lookup, which refuses any tag before that. Public
 * operations run inside guarded, so a prior error skips them and a failed allocation becomes
 * -52000.
 */
#include "kzslid/DriverSetupParser.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "atat/Utf8CaseInsensitiveCompare.h"
#include "errors/ErrorDetails.h"
#include "kzslid/DriverSetupErrors.h"
#include "kzslid/DriverSetupText.h"
#include "kzslid/DriverSetupValues.h"
#include "kzslid/SessionBehaviors.h"

namespace kzslid {
namespace {

// Runs body unless the status holds an error; the parser's only failure that throws is a
// shortage of memory, which becomes -52000.
template <typename Body>
void guarded(kzerr::Status& status, Body&& body) {
    if (status.isError()) {
        return;
    }
    try {
        body();
    } catch (const std::bad_alloc&) {
        // Only bad_alloc is caught; any other exception passes on to the caller.
        reportMemoryFull(status, KZSLID_SETUP_HERE);
    }
}

std::string textOf(const char* text) {
    // A null text reads as empty, so callers treat null and "" alike.
    return text != nullptr ? std::string(text) : std::string();
}

bool assignTo(kzhtl::err::String& target, const std::string& text, kzerr::Status& status) {
    return target.assign(text.data(), text.size(), status);
}

// Copies at most capacity - 1 bytes and a NUL.
void copyCut(char* buffer, size_t capacity, const std::string& text) {
    if (buffer == nullptr) {
        return;
    }
    // Callers pass capacities 16 and 512; for 16 and a 20-byte text, 15 bytes and the NUL are
    // written.
    const size_t length = std::min(text.size(), capacity - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

// getBehavior stores a word's index as the value, so each list must follow the order of its
// behavior constants.
const char* const kAutoCloseWords[] = {"Never", "SameProcess", "AnyProcess"};
const char* const kCoexistenceWords[] = {"RespectAutoCloseBehavior",
                                         "AllowSessionOverlapSameProcess"};

}  // namespace

// A linear scan returning the first match, so "Foo" finds an entry "foo"; callers trim the tag
// before calling.
DriverSetupParser::Entry* DriverSetupParser::findEntry(const std::string& tag) {
    const char* begin = tag.data();
    const char* end = begin + tag.size();
    for (Entry& entry : entries_) {
        const char* entryBegin = entry.tag.data();
        if (atat::utf8CaseInsensitiveCompare(entryBegin, entryBegin + entry.tag.size(), begin,
                                             end) == 0) {
            return &entry;
        }
    }
    return nullptr;
}

void DriverSetupParser::addTag(const char* tag, kzerr::Status& status) {
    guarded(status, [&] {
        if (tag == nullptr || *tag == '\0') {
            reportParserMisuse(status, KZSLID_SETUP_HERE);
            return;
        }
        const std::string trimmed = trimSetupText(tag);
        // The check ignores case, so registering "Foo" after "foo" is refused as misuse.
        if (findEntry(trimmed) != nullptr) {
            reportParserMisuse(status, KZSLID_SETUP_HERE);
            return;
        }
        // Registered tags stay ahead of the unregistered ones a lenient parse appended.
        entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(registeredCount_),
                        Entry{trimmed, std::string()});
        ++registeredCount_;
    });
}

void DriverSetupParser::parse(const char* driverSetup, kzerr::Status& status) {
    parse(driverSetup, true, status);
}

void DriverSetupParser::parse(const char* driverSetup, bool strict, kzerr::Status& status) {
    guarded(status, [&] {
        // Null, empty or blank text counts as a successful parse with no values, even in strict
        // mode without tags.
        const std::string text = trimSetupText(textOf(driverSetup));
        if (text.empty()) {
            parsed_ = true;
            return;
        }
        // In strict mode with no registered tags every entry would be refused, so this is reported
        // as misuse.
        if (strict && registeredCount_ == 0) {
            reportParserMisuse(status, KZSLID_SETUP_HERE);
            return;
        }
        if (text.find('=') != std::string::npos) {
            // Most likely a whole option string where only its DriverSetup part belongs.
            reportBadOptionValue(status, KZSLID_SETUP_HERE)
                .addElaboration("kSidlSetupContainsEqual");
            return;
        }
        if (text.find(':') == std::string::npos) {
            reportBadOptionValue(status, KZSLID_SETUP_HERE).addElaboration("kSidlSetupNotParsed");
            return;
        }
        // parsed_ stays false after a failed parse, so later getters report misuse.
        parseEntries(text, strict, status);
        if (!status.isError()) {
            parsed_ = true;
        }
    });
}

void DriverSetupParser::parseEntries(const std::string& text, bool strict,
                                     kzerr::Status& status) {
    size_t position = 0;
    // Trace for "A:1;B:x:y": tag A gets value 1, then B gets "x:y". A trailing ";" ends the loop
    // without an empty entry.
    while (position < text.size()) {
        const size_t colon = text.find(':', position);
        const std::string tag = trimSetupText(text.substr(position, colon - position));
        position = colon == std::string::npos ? text.size() : colon + 1;
        // An empty tag, or a tag with no colon or nothing after it, as in "A:1;B", is a bad value.
        if (tag.empty() || position >= text.size()) {
            reportBadOptionValue(status, KZSLID_SETUP_HERE);
            return;
        }
        // A value may hold ":" but not ";".
        const size_t semicolon = text.find(';', position);
        const std::string value = trimSetupText(text.substr(position, semicolon - position));
        position = semicolon == std::string::npos ? text.size() : semicolon + 1;
        // A value of blanks only, as in "A: ;B:2", trims to empty and is refused.
        if (value.empty()) {
            reportBadOptionValue(status, KZSLID_SETUP_HERE);
            return;
        }
        Entry* entry = findEntry(tag);
        // Repeats are found by a value already set, ignoring case: "a:1;A:2" fails, and so does a
        // second parse that sets a tag the first one filled.
        if (entry != nullptr && !entry->value.empty()) {
            reportBadOptionValue(status, KZSLID_SETUP_HERE).addUsageString("kSidlRepeatedTag", tag);
            return;
        }
        if (entry != nullptr) {
            entry->value = value;
        } else if (strict) {
            reportBadOptionValue(status, KZSLID_SETUP_HERE).addUsageString("kSidlInvalidTag", tag);
            return;
        } else {
            entries_.push_back(Entry{tag, value});
        }
    }
}

const DriverSetupParser::Entry* DriverSetupParser::lookup(const char* tag,
                                                          kzerr::Status& status) {
    // Before a successful parse even a registered tag is misuse; the tag is trimmed before the
    // search.
    const Entry* entry = parsed_ ? findEntry(trimSetupText(textOf(tag))) : nullptr;
    if (entry == nullptr) {
        reportParserMisuse(status, KZSLID_SETUP_HERE);
    }
    return entry;
}

int32_t DriverSetupParser::getString(const char* tag, char* buffer, int32_t bufferSize,
                                     bool* present, kzerr::Status& status) {
    // present is cleared outside guarded, so it reads false even when the status already held an
    // error.
    if (present != nullptr) {
        *present = false;
    }
    int32_t result = 0;
    guarded(status, [&] {
        const Entry* entry = lookup(tag, status);
        // A registered tag that the text left without a value returns 0 with no error.
        if (entry == nullptr || entry->value.empty()) {
            return;
        }
        if (present != nullptr) {
            *present = true;
        }
        const size_t length = entry->value.size();
        // Without a buffer, any size is a size query.
        if (buffer == nullptr || bufferSize < 0 || length >= static_cast<size_t>(bufferSize)) {
            result = static_cast<int32_t>(length + 1);
            return;
        }
        std::memcpy(buffer, entry->value.c_str(), length + 1);
        result = static_cast<int32_t>(length);
    });
    return result;
}

template <typename T>
void DriverSetupParser::getConverted(const char* tag, T* value, bool* present,
                                     kzerr::Status& status,
                                     bool (*convert)(const std::string&, T*), const char* usage) {
    // Outputs are reset before guarded, so they are defined even when the status already held an
    // error.
    if (value != nullptr) {
        *value = T();
    }
    if (present != nullptr) {
        *present = false;
    }
    guarded(status, [&] {
        const Entry* entry = lookup(tag, status);
        if (entry == nullptr || entry->value.empty()) {
            return;
        }
        if (present != nullptr) {
            *present = true;
        }
        // Converting into a local keeps *value at T() when the conversion fails.
        T converted = T();
        if (convert(entry->value, &converted)) {
            if (value != nullptr) {
                *value = converted;
            }
            return;
        }
        // The refusal replaces whatever warning the caller's record held.
        status.release();
        // With the code reset, the status holds no code when the refusal below is set.
        status.code = 0;
        reportBadOptionValue(status, KZSLID_SETUP_HERE).addUsageString(usage, entry->value);
    });
}

void DriverSetupParser::getInt64(const char* tag, int64_t* value, bool* present,
                                 kzerr::Status& status) {
    getConverted(tag, value, present, status, &toInt64, "kSidlNotInteger");
}

void DriverSetupParser::getUInt64(const char* tag, uint64_t* value, bool* present,
                                  kzerr::Status& status) {
    getConverted(tag, value, present, status, &toUInt64, "kSidlNotInteger");
}

void DriverSetupParser::getInt32(const char* tag, int32_t* value, bool* present,
                                 kzerr::Status& status) {
    getConverted(tag, value, present, status, &toInt32, "kSidlNotInteger");
}

void DriverSetupParser::getUInt32(const char* tag, uint32_t* value, bool* present,
                                  kzerr::Status& status) {
    getConverted(tag, value, present, status, &toUInt32, "kSidlNotInteger");
}

// Booleans carry their own usage string; the four integer getters share "kSidlNotInteger".
void DriverSetupParser::getBool(const char* tag, bool* value, bool* present,
                                kzerr::Status& status) {
    getConverted(tag, value, present, status, &toBool, "kSidlNotBoolean");
}

void DriverSetupParser::getBehavior(const char* tag, int32_t* value, bool* present,
                                    kzerr::Status& status, const char* const* words,
                                    int32_t count, int32_t defaultValue, const char* usage) {
    guarded(status, [&] {
        // Here the outputs are reset inside guarded, so a prior error leaves them as the caller
        // had them.
        if (present != nullptr) {
            *present = false;
        }
        if (value != nullptr) {
            *value = defaultValue;
        }
        const Entry* entry = lookup(tag, status);
        if (entry == nullptr || entry->value.empty()) {
            return;
        }
        if (present != nullptr) {
            *present = true;
        }
        // A caseless match against the list: "anyprocess" gives index 2 among the auto-close
        // words.
        const int32_t index = caselessWordIndex(entry->value, words, count);
        if (index < 0) {
            // An unknown word is reported and *value keeps the default set above.
            reportBadOptionValue(status, KZSLID_SETUP_HERE).addUsageString(usage, entry->value);
        } else if (value != nullptr) {
            *value = index;  // the words are listed in the order of their values
        }
    });
}

void DriverSetupParser::getAutoCloseBehavior(const char* tag, int32_t* value, bool* present,
                                             kzerr::Status& status) {
    // 3 and 2 are the lengths of the word lists.
    getBehavior(tag, value, present, status, kAutoCloseWords, 3, kAutoCloseSameProcess,
                "Invalid value for AutoCloseBehavior");
}

void DriverSetupParser::getCoexistenceBehavior(const char* tag, int32_t* value, bool* present,
                                               kzerr::Status& status) {
    getBehavior(tag, value, present, status, kCoexistenceWords, 2, kRespectAutoCloseBehavior,
                "Invalid value for CoexistenceBehavior");
}

void DriverSetupParser::getLanguageAndDriverSetup(const char* optionString, char* language,
                                                  char* rest, kzerr::Status& status) {
    guarded(status, [&] {
        const std::string whole = textOf(optionString);
        std::string languageText;
        // rest starts as the whole string, so without a Language entry language is empty and rest
        // is the option string untouched, cut to 511 bytes.
        std::string restText = whole;
        splitLanguage(whole, languageText, restText);
        copyCut(language, 16, languageText);
        copyCut(rest, 512, restText);
    });
}

void DriverSetupParser::getLanguageAndDriverSetup(const char* optionString,
                                                  kzhtl::err::String& language,
                                                  kzhtl::err::String* rest,
                                                  kzerr::Status& status) {
    guarded(status, [&] {
        language.clear();
        // A null option string empties both outputs.
        if (optionString == nullptr) {
            if (rest != nullptr) {
                rest->clear();
            }
            return;
        }
        const std::string whole = optionString;
        std::string languageText;
        std::string restText = whole;
        splitLanguage(whole, languageText, restText);
        // rest is assigned only when the language assignment succeeded.
        if (assignTo(language, languageText, status) && rest != nullptr) {
            assignTo(*rest, restText, status);
        }
    });
}

void DriverSetupParser::extractDriverSetup(const char* optionString, kzhtl::err::String& out,
                                           kzerr::Status& status) {
    guarded(status, [&] {
        std::string part;
        // A string with no "=" counts as a bare DriverSetup part and is taken whole after
        // trimming.
        if (findDriverSetup(textOf(optionString), part)) {
            assignTo(out, part, status);
        }
    });
}

}  // namespace kzslid
