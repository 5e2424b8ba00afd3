#include "kz/vbt/Locale.h"

namespace kz {
namespace vbt {

const std::locale& classicLocale() {
    static const std::locale locale("C");
    return locale;
}

namespace {
// Built at load so that no later caller pays for it while holding a lock.
const std::locale& forcedAtLoad = classicLocale();
}  // namespace

}  // namespace vbt
}  // namespace kz
