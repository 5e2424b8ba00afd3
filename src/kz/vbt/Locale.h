#pragma once

#include <locale>

namespace kz {
namespace vbt {

// The "C" locale, made on first use; the library forces it into existence at load.
const std::locale& classicLocale();

}  // namespace vbt
}  // namespace kz
