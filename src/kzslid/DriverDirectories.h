#pragma once

#include "errors/Status.h"
#include "kzhtl/err/Allocator.h"

// The directories that the driver adds to the platform layer's standard directories. Every
// function does nothing when the status already holds an error.
namespace kzsysq {

inline constexpr char kCommonAppDataDir[] = "/var/local/kzroot";

// The maker's shared-files directory: the content of the installation file (shareDirFile())
// without white space, NULs and '/' at its end and without white space at its start; when that
// file cannot be read, the directory that this build installs the shared files into
// (KZ_SHARED_FILES_DIR), so that a moved installation finds its own files. Never fails.
void kzSharedDir(kzhtl::err::String& out, kzerr::Status& status);

// The same directory: one shared-files directory serves every word size.
void kzShared32Dir(kzhtl::err::String& out, kzerr::Status& status);

void commonAppDataDir(kzhtl::err::String& out, kzerr::Status& status);

// $TMPDIR as it is when set (also when empty), else "/tmp".
void tempDir(kzhtl::err::String& out, kzerr::Status& status);

// The platform layer's standard directories of these names; its errors (-52008 for a key that
// its table lacks) pass through.
void multiarchlibdir(kzhtl::err::String& out, kzerr::Status& status);
void sharedstatedir(kzhtl::err::String& out, kzerr::Status& status);
void datarootdir(kzhtl::err::String& out, kzerr::Status& status);

}  // namespace kzsysq
