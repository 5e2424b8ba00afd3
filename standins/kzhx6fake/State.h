#pragma once

// The fake core library's answer and call log, and the one step every function takes.

#include <cstdint>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "kzerr_status.h"

namespace kzhx6fake {

// Logs the call (function name and rendered arguments) and answers it on the status record.
int32_t answer(const char* function, const std::vector<std::string>& arguments,
               kzerr_Status* status);

inline std::string render(const char* text) {
    return text != nullptr ? text : "(null)";
}
// A caller's buffer is an out-argument, not a text.
inline std::string render(char* buffer) {
    return buffer != nullptr ? "pointer" : "null";
}
template <typename Value>
std::string render(Value value) {
    if constexpr (std::is_pointer_v<Value>) {
        return value != nullptr ? "pointer" : "null";
    } else {
        std::ostringstream text;
        text << +value;
        return text.str();
    }
}

template <typename... Arguments>
int32_t logAndAnswer(const char* function, kzerr_Status* status, Arguments... arguments) {
    return answer(function, {render(arguments)...}, status);
}

}  // namespace kzhx6fake
