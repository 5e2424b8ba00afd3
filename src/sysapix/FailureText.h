#pragma once

#include <string>

#include "kzcom/Unknown.h"

namespace sysapix {

// Words for a failure that brings no text of its own to the service: the exception's own
// message when it has one, otherwise what the HRESULT means. Call only inside a catch handler.
std::string textOfCurrentException(HRESULT result);

}  // namespace sysapix
