#pragma once

#include "kzsysq/SysqWrapper.h"

namespace kzsysq {

// The directories of the process-wide table; a failure of its build throws kzerr::Exception
// from every getter.
class SysqWrapper_Linux : public SysqWrapper {
public:
    std::string prefixdir() override;
    std::string execprefixdir() override;
    std::string bindir() override;
    std::string sbindir() override;
    std::string libdir() override;
    std::string lib32dir() override;
    std::string lib64dir() override;
    std::string nativelibdir() override;
    std::string multiarchlibdir() override;
    std::string libexecdir() override;
    std::string sharedstatedir() override;
    std::string datarootdir() override;
    std::string datadir() override;
    std::string sysconfdir() override;
    std::string localstatedir() override;
    std::string runstatedir() override;
    std::string includedir() override;
    std::string docdir() override;
    std::string initddir() override;
};

}  // namespace kzsysq
