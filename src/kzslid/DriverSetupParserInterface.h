#pragma once

#include <cstdint>

#include "errors/Status.h"
#include "kzhtl/err/Allocator.h"

namespace kzslid {

// Reads the DriverSetup part of an IVI option string: entries "tag:value" separated by ";",
// tags registered beforehand and compared without regard to case. Every operation does nothing
// when its status already holds an error; a getter clears its outputs first in any case.
class DriverSetupParserInterface {
public:
    virtual ~DriverSetupParserInterface() = default;

    // Accepts a tag; an empty or repeated one is refused.
    virtual void addTag(const char* tag, kzerr::Status& status) = 0;
    // Strict parse: an unregistered tag is an error.
    virtual void parse(const char* driverSetup, kzerr::Status& status) = 0;
    // Lenient parse keeps unregistered tags as entries of their own.
    virtual void parse(const char* driverSetup, bool strict, kzerr::Status& status) = 0;

    // IVI-C buffer rule: the length when the value fits below bufferSize (copied with its NUL),
    // length + 1 without copying when it does not, 0 when the tag has no value.
    virtual int32_t getString(const char* tag, char* buffer, int32_t bufferSize, bool* present,
                              kzerr::Status& status) = 0;
    virtual void getInt64(const char* tag, int64_t* value, bool* present,
                          kzerr::Status& status) = 0;
    virtual void getUInt64(const char* tag, uint64_t* value, bool* present,
                           kzerr::Status& status) = 0;
    virtual void getInt32(const char* tag, int32_t* value, bool* present,
                          kzerr::Status& status) = 0;
    virtual void getUInt32(const char* tag, uint32_t* value, bool* present,
                           kzerr::Status& status) = 0;
    virtual void getBool(const char* tag, bool* value, bool* present, kzerr::Status& status) = 0;
    // Absent: SameProcess.
    virtual void getAutoCloseBehavior(const char* tag, int32_t* value, bool* present,
                                      kzerr::Status& status) = 0;
    // Absent: RespectAutoCloseBehavior.
    virtual void getCoexistenceBehavior(const char* tag, int32_t* value, bool* present,
                                        kzerr::Status& status) = 0;

    // The value of a "Language" entry of the DriverSetup part, and the option string without
    // that entry. The buffers hold 16 and 512 bytes; rest may be null.
    virtual void getLanguageAndDriverSetup(const char* optionString, char* language, char* rest,
                                           kzerr::Status& status) = 0;
    virtual void getLanguageAndDriverSetup(const char* optionString, kzhtl::err::String& language,
                                           kzhtl::err::String* rest, kzerr::Status& status) = 0;
    // The DriverSetup part of an option string; out is left alone when there is none.
    virtual void extractDriverSetup(const char* optionString, kzhtl::err::String& out,
                                    kzerr::Status& status) = 0;
};

}  // namespace kzslid
