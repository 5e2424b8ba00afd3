#pragma once

#include <cstdint>

#include "errors/ErrorLocation.h"
#include "errors/Exception.h"

namespace atat {

// Throws kzerr::Exception with the code and location, naming the attribute by its identifier
// and, when not empty, its channel, then the comment when one is given. With code 0 the thrown
// status holds no error.
[[noreturn]] void raiseAttributeError(int32_t code, const kzerr::ErrorLocation& location,
                                      int32_t id, const char* channelName,
                                      const char* comment = nullptr);

// Names the attribute in an error raised for it by someone who did not know it (a range).
// Never throws; an error without a code is left alone.
void addAttributeToError(kzerr::ExceptionBase& error, int32_t id, const char* channelName);

}  // namespace atat
