#pragma once

#include <vector>

#include "errors/Status.h"
#include "kzhtl/err/Allocator.h"

// File operations of the driver with detailed errors. Every function does nothing when the
// status already holds an error.
namespace kzsysq {

// A product version file that cannot be opened.
inline constexpr int32_t kVersionFileNotFound = static_cast<int32_t>(0xBFFA9171u);

// The file's bytes followed by one NUL. Not opening (a directory neither): -52006; a short
// read: -52008, and the bytes read are still followed by a NUL.
void readWholeFile(const char* path, std::vector<char>& bytes, kzerr::Status& status);

// Creates one directory level with mode 0700 (the process umask is left alone). An existing
// directory sets *existed (when given) and is no error; something else in the way: -52013; a
// missing parent: -52006; any other failure: -52008.
void makeDirectory(const char* path, kzerr::Status& status, bool* existed);

// The whole text of <datarootdir>/<productDirectory>/version/<component>.txt, line ends
// included. The path is cut to 99 characters; a file that cannot be opened gives
// kVersionFileNotFound without details.
void readProductVersion(const char* component, const char* productDirectory,
                        kzhtl::err::String& out, kzerr::Status& status);

}  // namespace kzsysq
