#pragma once

#include <string>

namespace kzjsonconfig {

// -52006 "Failed to open file" with the path; "internal_error" for a non-zero errno.
[[noreturn]] void raiseFileOpenFailure(const std::string& path, int error);

// -52012 with the comment of the failing step and "internal_error" for the errno.
[[noreturn]] void raiseFileAccessFailure(const char* comment, int error);

}  // namespace kzjsonconfig
