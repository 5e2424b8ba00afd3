#pragma once

namespace kzsysq {

// Path of the installation file that names the maker's shared-files directory. No library
// defines it: the product's object library (the configured "/etc/kzroot/share/share.dir") or a
// test's (a file in the build tree) is linked into the program or shared library, as the
// kernel-driver port is.
const char* shareDirFile();

}  // namespace kzsysq
