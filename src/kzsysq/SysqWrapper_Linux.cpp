/*
 * Each directory getter of SysqWrapper_Linux comes from one macro expansion that asks the
 * process-wide StdPathTable for the value stored under the getter's own name. currentValue keeps
 * one ThrowingStatus across both the table fetch and the lookup, so a failure in either becomes an
 * exception when that inner scope closes.
 */
#include "kzsysq/SysqWrapper_Linux.h"

#include "errors/Exception.h"
#include "kzsysq/StdPathTable.h"

namespace kzsysq {
namespace {

std::string currentValue(const char* key) {
    std::string value;
    {
        // Throws at the end of this scope when the table's build or the lookup failed.
        kzerr::ThrowingStatus status;
        const StdPathTable& table = StdPathTable::instance(status);
        table.lookup(key, value, status);
    }
    // Reached only after the status scope has closed without throwing, so a caller never receives
    // the value of a failed lookup.
    return value;
}

}  // namespace

// #key turns the method name into the lookup key, so bindir() looks up "bindir"; a new getter
// needs a matching header declaration and table key.
#define KZSYSQ_GETTER(key)                 \
    std::string SysqWrapper_Linux::key() { \
        return currentValue(#key);         \
    }

KZSYSQ_GETTER(prefixdir)
KZSYSQ_GETTER(execprefixdir)
KZSYSQ_GETTER(bindir)
KZSYSQ_GETTER(sbindir)
KZSYSQ_GETTER(libdir)
KZSYSQ_GETTER(lib32dir)
KZSYSQ_GETTER(lib64dir)
KZSYSQ_GETTER(nativelibdir)
KZSYSQ_GETTER(multiarchlibdir)
KZSYSQ_GETTER(libexecdir)
KZSYSQ_GETTER(sharedstatedir)
KZSYSQ_GETTER(datarootdir)
KZSYSQ_GETTER(datadir)
KZSYSQ_GETTER(sysconfdir)
KZSYSQ_GETTER(localstatedir)
KZSYSQ_GETTER(runstatedir)
KZSYSQ_GETTER(includedir)
KZSYSQ_GETTER(docdir)
KZSYSQ_GETTER(initddir)

#undef KZSYSQ_GETTER

}  // namespace kzsysq
