#pragma once

#include <string>

#include "errors/Status.h"

namespace kzjsonconfig {

// What the details of a status say in words: the comments and the texts of the usage items of
// its ordered data, each after a space; "" when there are none. For a log line or a message
// that must name what failed, and where, when no translator can.
std::string statusSummary(const kzerr::Status& status);

// Whether the ordered data of a status's details hold a comment: words written for people.
bool statusHasComment(const kzerr::Status& status);

}  // namespace kzjsonconfig
