#pragma once

#include <cstdint>
#include <initializer_list>

#include "errors/Status.h"

namespace kzsysq {

// Component named by the errors of the driver's directory functions.
inline constexpr char kDriverComponentName[] = "kzswitchHX6";

// One member of the "kzsysq_debug" object of an error: a text or a number.
class DebugMember {
public:
    DebugMember(const char* name, const char* text) : name_(name), text_(text) {}
    DebugMember(const char* name, int64_t number) : name_(name), number_(number), isText_(false) {}

    // Writes the member at position; the position after it, or null.
    char* write(char* position, const kzerr::JsonGrowHandler& grow) const;

private:
    const char* name_;
    const char* text_ = nullptr;
    int64_t number_ = 0;
    bool isText_ = true;
};

struct SourcePlace {
    const char* file;
    int32_t line;
};

#define KZSYSQ_HERE (::kzsysq::SourcePlace{__FILE__, __LINE__})

// Sets the platform code at place with its constant name and the driver's component; when the
// code is taken, adds "internal_error" for the errno value `error` and the members in order to
// the object "kzsysq_debug".
void reportErrnoError(kzerr::Status& status, int64_t code, SourcePlace place, int error,
                      std::initializer_list<DebugMember> members);

}  // namespace kzsysq
