#pragma once

#include <cstdint>

#include "errors/ErrorDetails.h"
#include "errors/Status.h"

namespace kzslid {

// A value of the option string that the driver cannot take.
inline constexpr int32_t kErrBadOptionValue = static_cast<int32_t>(0xBFFA004Cu);

struct SetupErrorPlace {
    const char* file;
    int32_t line;
};

#define KZSLID_SETUP_HERE (::kzslid::SetupErrorPlace{__FILE__, __LINE__})

// 0xBFFA004C for the switch translator; the cursor is invalid when the code was not taken.
kzerr::OrderedDataCursor reportBadOptionValue(kzerr::Status& status, SetupErrorPlace place);

// -52003 for the switch translator: a caller's misuse of the parser.
void reportParserMisuse(kzerr::Status& status, SetupErrorPlace place);

// -52000 without translator data.
void reportMemoryFull(kzerr::Status& status, SetupErrorPlace place);

}  // namespace kzslid
