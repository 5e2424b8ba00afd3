/*
 * Declares an abstract interface with one pure virtual getter for each of nineteen directory keys,
 * named as in the path table's defaults, each returning its directory as a string.
 */
#pragma once

#include <string>

namespace kzsysq {

// Where the standard directories of the installation lie, one getter per directory key.
class SysqWrapper {
public:
    // The virtual destructor lets an implementation be deleted through a SysqWrapper pointer.
    virtual ~SysqWrapper() = default;

    virtual std::string prefixdir() = 0;
    virtual std::string execprefixdir() = 0;
    virtual std::string bindir() = 0;
    virtual std::string sbindir() = 0;
    virtual std::string libdir() = 0;
    virtual std::string lib32dir() = 0;
    virtual std::string lib64dir() = 0;
    virtual std::string nativelibdir() = 0;
    virtual std::string multiarchlibdir() = 0;
    virtual std::string libexecdir() = 0;
    virtual std::string sharedstatedir() = 0;
    virtual std::string datarootdir() = 0;
    virtual std::string datadir() = 0;
    virtual std::string sysconfdir() = 0;
    virtual std::string localstatedir() = 0;
    virtual std::string runstatedir() = 0;
    virtual std::string includedir() = 0;
    virtual std::string docdir() = 0;
    virtual std::string initddir() = 0;
};

}  // namespace kzsysq
