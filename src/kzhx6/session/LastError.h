#pragma once

#include <cstddef>
#include <cstdint>

namespace kzhx6 {

// The last-error store of a handle: the session's for an open session, the process-wide one
// for 0 and for any handle that is not open. Reading and clearing always agree on the store.
// Neither fails nor throws.

// The store's JSON text into the buffer (cut, NUL-terminated); returns its length + 1, or 0
// when the store holds no text.
size_t getLastErrorJSON(uint64_t session, char* buffer, size_t bufferSize) noexcept;
// Code 0 and the text "{}".
void clearLastError(uint64_t session) noexcept;

}  // namespace kzhx6
