/*
 * Folds and compares UTF-8 text ignoring case through the ICU backend of Boost.Locale, and every
 * call shares one locale that is built on first use. The name set stores foldings, so each lookup
 * folds only the name being tested.
 */
#include "kzjsonconfig/CaselessText.h"

#include <cstring>
#include <locale>

#include <boost/locale/conversion.hpp>
#include <boost/locale/generator.hpp>
#include <boost/locale/localization_backend.hpp>

namespace kzjsonconfig {

namespace {

// ICU folds by the Unicode tables whatever the process's locale is; the locale is built once
// because generating it is costly.
const std::locale& foldingLocale() {
    static const std::locale locale = [] {
        boost::locale::localization_backend_manager backends =
            boost::locale::localization_backend_manager::global();
        // Selecting ICU on the copy returned by global() leaves the process-wide backend choice as
        // it was.
        backends.select("icu");
        boost::locale::generator generator(backends);
        return generator("en_US.UTF-8");
    }();
    return locale;
}

}  // namespace

std::string foldCase(const std::string& text) {
    return boost::locale::fold_case(text, foldingLocale());
}

CaselessNameSet::CaselessNameSet(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        folded_.insert(foldCase(name));
    }
}

int utf8CaseInsensitiveCompare(const char* lhsBegin, const char* lhsEnd, const char* rhsBegin,
                               const char* rhsEnd) {
    const auto lhsLength = static_cast<size_t>(lhsEnd - lhsBegin);
    // Byte-equal texts return before any folding. Lengths are compared first, so memcmp never
    // reads past the shorter text, and two empty texts skip memcmp altogether.
    if (lhsLength == static_cast<size_t>(rhsEnd - rhsBegin) &&
        (lhsLength == 0 || std::memcmp(lhsBegin, rhsBegin, lhsLength) == 0)) {
        return 0;
    }
    // Each side is folded into a new string, so texts of different byte length can still compare
    // equal; for example "ß" and "SS" both fold to "ss".
    const std::string lhs = boost::locale::fold_case(lhsBegin, lhsEnd, foldingLocale());
    const std::string rhs = boost::locale::fold_case(rhsBegin, rhsEnd, foldingLocale());
    return lhs.compare(rhs);
}

}  // namespace kzjsonconfig
