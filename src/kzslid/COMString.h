#pragma once

#include <cstdint>

#include "errors/Status.h"

namespace kzslid {

// The number that a text of hexadecimal digits starts with, the text converted to narrow
// characters with the process locale. An empty or null text is 0; a text that does not start
// with a hexadecimal number is -52003 "Integer not found in string!" in status, giving 0.
uint32_t hexadecimalNumberOf(const wchar_t* text, kzerr::Status& status);

}  // namespace kzslid
