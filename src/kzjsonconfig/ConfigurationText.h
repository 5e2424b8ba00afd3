#pragma once

#include <string>

#include <cjson/cJSON.h>

#include "errors/Status.h"

namespace kzjsonconfig {

// The configuration file's text as a document (the caller owns it). A text that is not one
// JSON value fails with -52005 ("jsonErrorsInvalidJSON") and a comment that says why and
// where: the line, column and byte of a parse error, a NUL byte, nesting deeper than the
// parser goes, a text that ends too early or goes on after its value.
cJSON* parseConfigurationText(const std::string& text);

// Adds to a failure's details what the message needs to name the configuration file: the
// comment (none when null) and the file's path.
void nameConfigurationFile(kzerr::Status& status, const char* comment, const std::string& path);

}  // namespace kzjsonconfig
