#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kzslid/DriverSetupParserInterface.h"

namespace kzslid {

// The DriverSetup parser of the driver. A parser belongs to one caller; it has no lock.
class DriverSetupParser final : public DriverSetupParserInterface {
public:
    DriverSetupParser() = default;
    DriverSetupParser(const DriverSetupParser&) = delete;
    DriverSetupParser& operator=(const DriverSetupParser&) = delete;
    ~DriverSetupParser() override = default;

    void addTag(const char* tag, kzerr::Status& status) override;
    void parse(const char* driverSetup, kzerr::Status& status) override;
    void parse(const char* driverSetup, bool strict, kzerr::Status& status) override;

    int32_t getString(const char* tag, char* buffer, int32_t bufferSize, bool* present,
                      kzerr::Status& status) override;
    void getInt64(const char* tag, int64_t* value, bool* present, kzerr::Status& status) override;
    void getUInt64(const char* tag, uint64_t* value, bool* present,
                   kzerr::Status& status) override;
    void getInt32(const char* tag, int32_t* value, bool* present, kzerr::Status& status) override;
    void getUInt32(const char* tag, uint32_t* value, bool* present,
                   kzerr::Status& status) override;
    void getBool(const char* tag, bool* value, bool* present, kzerr::Status& status) override;
    void getAutoCloseBehavior(const char* tag, int32_t* value, bool* present,
                              kzerr::Status& status) override;
    void getCoexistenceBehavior(const char* tag, int32_t* value, bool* present,
                                kzerr::Status& status) override;

    void getLanguageAndDriverSetup(const char* optionString, char* language, char* rest,
                                   kzerr::Status& status) override;
    void getLanguageAndDriverSetup(const char* optionString, kzhtl::err::String& language,
                                   kzhtl::err::String* rest, kzerr::Status& status) override;
    void extractDriverSetup(const char* optionString, kzhtl::err::String& out,
                            kzerr::Status& status) override;

private:
    struct Entry {
        std::string tag;
        std::string value;
    };

    // The entry of a trimmed tag, ignoring case; null when there is none.
    Entry* findEntry(const std::string& tag);
    // A getter's entry; null with -52003 before a parse or for a tag that has no entry.
    const Entry* lookup(const char* tag, kzerr::Status& status);
    void parseEntries(const std::string& text, bool strict, kzerr::Status& status);
    // The shared part of the number and boolean getters.
    template <typename T>
    void getConverted(const char* tag, T* value, bool* present, kzerr::Status& status,
                      bool (*convert)(const std::string&, T*), const char* usage);
    void getBehavior(const char* tag, int32_t* value, bool* present, kzerr::Status& status,
                     const char* const* words, int32_t count, int32_t defaultValue,
                     const char* usage);

    // Registered tags first, then unregistered ones met in lenient parsing.
    std::vector<Entry> entries_;
    size_t registeredCount_ = 0;
    bool parsed_ = false;
};

}  // namespace kzslid
