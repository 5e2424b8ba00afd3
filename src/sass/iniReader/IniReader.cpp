/*
 * Wraps an INI object so that read failures and bad queries raise kzerr exceptions instead of
 * returning codes. The constructor reads the whole file through readFile, which guards the new
 * object so a failed read disposes of it; after that the reader owns it until its destructor. Each
 * query first checks its names for null and empty, then checks that the section exists, before
 * calling the Ini* functions. Values come back as text and are converted by the convert
 * specializations for std::string and uint16_t.
 */
#include "sass/iniReader/IniReader.h"

#include <boost/lexical_cast.hpp>
#include <boost/numeric/conversion/cast.hpp>
#include <boost/throw_exception.hpp>

#include <typeinfo>

#include "errors/ErrorDetails.h"
#include "sass/iniReader/IniReaderErrors.h"
#include "sass/utility/ErrorCodes.h"

namespace sass {
namespace {

// Location text for getString's refusals, naming the expression that picks their code.
constexpr char kInvalidFormatConstant[] =
    "(returnCode == 0 ? sass::errorIniSectionInvalidFormat : returnCode)";
constexpr char kInvalidFormatComment[] = "Section is not properly formatted.";

// Callers rely on this throwing, so nothing after a call to it runs.
[[noreturn]] void raise(int32_t code, const kzerr::ErrorLocation& location, const char* comment) {
    kzerr::ErrorBuilder error(code, location);
    error.data().addComment(comment);
    error.raise();
}

// Null before empty, each with the name of the checked variable.
void checkName(const char* name, const char* comment) {
    if (name == nullptr) {
        // Static, so each call site builds its location once, on its first failure.
        static const kzerr::ErrorLocation location = KZ_ERROR_LOCATION("errorNullPointer");
        raise(errorNullPointer, location, comment);
    }
    // Null and empty are told apart by their codes; the comment names the checked parameter in
    // both.
    if (*name == '\0') {
        static const kzerr::ErrorLocation location = KZ_ERROR_LOCATION("errorEmptyString");
        raise(errorEmptyString, location, comment);
    }
}

// Only the specializations below are defined, so any other T fails at link time.
template <typename T>
T convert(const std::string& text);

template <>
std::string convert<std::string>(const std::string& text) {
    return text;
}

// Decimal digits only: the cast alone takes a sign and wraps a negative value ("-65535" gives 1).
template <>
uint16_t convert<uint16_t>(const std::string& text) {
    // Refuses empty text and any non-digit with the same exception lexical_cast throws, so callers
    // catch one kind of failure. "70000" passes this check, and lexical_cast then refuses it as
    // too large for uint16_t.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
        boost::throw_exception(boost::bad_lexical_cast(typeid(std::string), typeid(uint16_t)));
    }
    return boost::lexical_cast<uint16_t>(text);
}

// Owns an object until the reader takes it, so a failed construction leaves nothing behind.
class ObjectGuard {
public:
    explicit ObjectGuard(IniObject* object) : object_(object) {}
    ObjectGuard(const ObjectGuard&) = delete;
    ObjectGuard& operator=(const ObjectGuard&) = delete;
    // Disposes of whatever it still holds. After release() that is null, and when IniNew returned
    // null it was null from the start.
    ~ObjectGuard() { IniDispose(object_); }
    IniObject* get() const { return object_; }
    // Hands ownership to the caller and leaves null behind, so the destructor no longer disposes
    // of the object.
    IniObject* release() {
        IniObject* object = object_;
        object_ = nullptr;
        return object;
    }

private:
    IniObject* object_;
};

IniObject* readFile(const char* path) {
    // The path is checked before anything is allocated.
    checkName(path, "Variable name: iniFilePathName");
    ObjectGuard object(IniNew());
    if (object.get() == nullptr) {
        static const kzerr::ErrorLocation location =
            KZ_ERROR_LOCATION("sass::errorIniAllocationFailed");
        raise(errorIniAllocationFailed, location, "Ini object allocation failed.");
    }
    // A nonzero result is raised as the error code itself, with the path attached.
    const int result = IniReadFromFile(object.get(), path);
    if (result != 0) {
        // The path tells which of a model's files is missing or broken.
        static const kzerr::ErrorLocation location = KZ_ERROR_LOCATION("errorCode");
        kzerr::ErrorBuilder error(result, location);
        error.data()
            .addComment("IniReadFromFile failed.")
            .addUsageString("kUsageTypeFilePath", path);
        error.raise();
    }
    return object.release();
}

}  // namespace

// If readFile throws, no reader exists and its destructor never runs, so the guard alone cleans
// up.
IniReader::IniReader(const char* path) : object_(readFile(path)) {}

IniReader::~IniReader() {
    IniDispose(object_);
}

// Only a result of 1 counts as present.
bool IniReader::sectionExists(const char* section) const {
    checkName(section, "Variable name: sectionName");
    return IniHasSection(object_, section) == 1;
}

// Shared precondition of the item queries: the name checks in sectionExists come first, then the
// existence check.
void IniReader::requireSection(const char* section) const {
    if (!sectionExists(section)) {
        static const kzerr::ErrorLocation location =
            KZ_ERROR_LOCATION("sass::errorIniSectionNameDoesNotExist");
        raise(errorIniSectionNameDoesNotExist, location, "Section does not exist.");
    }
}

void IniReader::checkItemName(const char* item) const {
    checkName(item, "Variable name: itemName");
}

size_t IniReader::itemCount(const char* section) const {
    requireSection(section);
    return static_cast<size_t>(IniItemCount(object_, section));
}

std::string IniReader::itemName(const char* section, size_t index) const {
    requireSection(section);
    // IniGetNthItem counts from 1, so index 0 asks for position 1. numeric_cast throws when index
    // + 1 does not fit in int32_t.
    const int position = boost::numeric_cast<int32_t>(index + 1);
    const char* tag = nullptr;
    // Any result other than 1 is refused with the by-index code.
    if (IniGetNthItem(object_, section, position, &tag) != 1) {
        static const kzerr::ErrorLocation location =
            KZ_ERROR_LOCATION("sass::errorIniItemNotFoundByIndex");
        raise(errorIniItemNotFoundByIndex, location,
              "Item not found for given section at given index.");
    }
    return tag;
}

// The item name is checked first, so a bad item name is reported even when the section is also
// missing.
bool IniReader::itemExists(const char* section, const char* item) const {
    checkItemName(item);
    requireSection(section);
    return IniHasItem(object_, section, item) == 1;
}

// Makes no name or section checks of its own; getItem and getSectionItems make them before calling
// it. A result of 1 means found, 0 becomes errorIniSectionInvalidFormat, and any other result is
// raised as it is.
std::string IniReader::getString(const char* section, const char* item) const {
    const char* text = nullptr;
    const int result = IniGetString(object_, section, item, &text);
    if (result != 1) {
        static const kzerr::ErrorLocation location = KZ_ERROR_LOCATION(kInvalidFormatConstant);
        raise(result == 0 ? errorIniSectionInvalidFormat : result, location, kInvalidFormatComment);
    }
    return text;
}

template <typename T>
T IniReader::getItem(const char* section, const char* item) const {
    checkItemName(item);
    requireSection(section);
    return convert<T>(getString(section, item));
}

// Walks positions 1 to the item count in file order and looks up each value by its name. A
// conversion failure throws and drops the pairs built so far.
template <typename T>
std::vector<std::pair<std::string, T>> IniReader::getSectionItems(const char* section) const {
    requireSection(section);
    const int count = IniItemCount(object_, section);
    std::vector<std::pair<std::string, T>> items;
    items.reserve(static_cast<size_t>(count));
    for (int position = 1; position <= count; ++position) {
        const char* tag = nullptr;
        // Here a counted position without a name counts as a format error, unlike in itemName.
        if (IniGetNthItem(object_, section, position, &tag) != 1) {
            static const kzerr::ErrorLocation location =
                KZ_ERROR_LOCATION("sass::errorIniSectionInvalidFormat");
            raise(errorIniSectionInvalidFormat, location, kInvalidFormatComment);
        }
        // Copied so the pair owns the name; its c_str() is also the key for the value lookup.
        std::string name(tag);
        T value = convert<T>(getString(section, name.c_str()));
        items.emplace_back(std::move(name), std::move(value));
    }
    return items;
}

// Definitions for the instantiations the header declares extern, so other files link to these
// instead of instantiating the templates.
template std::string IniReader::getItem<std::string>(const char*, const char*) const;
template std::vector<std::pair<std::string, std::string>> IniReader::getSectionItems<std::string>(
    const char*) const;
template std::vector<std::pair<std::string, uint16_t>> IniReader::getSectionItems<uint16_t>(
    const char*) const;

}  // namespace sass
