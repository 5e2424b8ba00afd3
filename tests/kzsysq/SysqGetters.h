/*
 * Lists every directory getter once, with its key and built-in default, for the defaults and
 * relocation tests to iterate over. Tests call each entry through its member pointer on a wrapper
 * and compare the result with the default, or log each key in this order. The order and the count
 * of 19 entries are part of what those tests check, so adding or moving a getter changes their
 * expectations.
 */
#pragma once

#include <string>

#include "kzsysq/InstallDirs.h"
#include "kzsysq/SysqWrapper.h"

namespace sysqtest {

using Getter = std::string (kzsysq::SysqWrapper::*)();

// One table row. The getter is a pointer to a non-const member function returning a string by
// value, called as (object.*getter)().
struct GetterCase {
    const char* key;
    Getter getter;
    const char* defaultValue;
};

// Every getter with its key and built-in default, in table order. The data directories default
// to where the build installs (/usr/share with the default prefix /usr).
inline const GetterCase kGetters[] = {
    {"prefixdir", &kzsysq::SysqWrapper::prefixdir, "/usr"},
    {"execprefixdir", &kzsysq::SysqWrapper::execprefixdir, "/usr"},
    {"bindir", &kzsysq::SysqWrapper::bindir, "/usr/bin"},
    {"sbindir", &kzsysq::SysqWrapper::sbindir, "/usr/sbin"},
    {"libdir", &kzsysq::SysqWrapper::libdir, "/usr/lib"},
    {"lib32dir", &kzsysq::SysqWrapper::lib32dir, "/usr/lib"},
    {"lib64dir", &kzsysq::SysqWrapper::lib64dir, "/usr/lib64"},
    {"nativelibdir", &kzsysq::SysqWrapper::nativelibdir, "/usr/lib64"},
    {"multiarchlibdir", &kzsysq::SysqWrapper::multiarchlibdir, "/usr/lib/x86_64-linux-gnu"},
    {"libexecdir", &kzsysq::SysqWrapper::libexecdir, "/usr/libexec"},
    {"sharedstatedir", &kzsysq::SysqWrapper::sharedstatedir, "/var/lib"},
    {"datarootdir", &kzsysq::SysqWrapper::datarootdir, kzsysq::kInstalledDataRootDir},
    {"datadir", &kzsysq::SysqWrapper::datadir, kzsysq::kInstalledDataDir},
    {"sysconfdir", &kzsysq::SysqWrapper::sysconfdir, "/etc"},
    {"localstatedir", &kzsysq::SysqWrapper::localstatedir, "/var"},
    {"runstatedir", &kzsysq::SysqWrapper::runstatedir, "/var/run"},
    {"includedir", &kzsysq::SysqWrapper::includedir, "/usr/include"},
    {"docdir", &kzsysq::SysqWrapper::docdir, "/usr/share/doc"},
    {"initddir", &kzsysq::SysqWrapper::initddir, "/etc/init.d"},
};

}  // namespace sysqtest
