#pragma once

namespace kzhx6 {

// Refuses a null pointer with KZHX6_ERR_NULL_POINTER. Named, the details carry the comment
// "Null Pointer - variable name: <name>"; unnamed, only the translator members.
void requirePointer(const void* pointer, const char* variableName = nullptr);

// The same refusal with a comment of the caller's own.
[[noreturn]] void raiseNullPointer(const char* comment);

}  // namespace kzhx6
