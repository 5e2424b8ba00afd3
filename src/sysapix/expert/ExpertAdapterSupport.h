#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "sysapix/SysApiInterfaces.h"
#include "sysapix/enum/CpqSysEnumItemNamesSTL.h"

// What the expert adapter does at the service's boundary besides calling the expert: texts out,
// enumerators out, and the reading of the exception in flight. None of it throws.
namespace sysapix {

// A new CkzBStr copy of `text` in `*out` (an empty text gives an empty block, not null):
// 0, or E_OUTOFMEMORY with `*out` null.
HRESULT copyTextOut(const std::string& text, wchar_t** out) noexcept;

// copyTextOut when `out` is given; 0 otherwise.
HRESULT copyMessageOut(const std::string& text, wchar_t** out) noexcept;

// A new tag enumerator over `tags`, ascending, with one reference in `*out`.
HRESULT createTagEnumerator(const std::set<uint32_t>& tags, IpqSysEnumPropertyTag** out) noexcept;

// The answer of a query by tags: 0 when every tag is in the bag (or none was asked for),
// S_FALSE when only some are, 0x80040371 when none is. Any answer of HasTag but 0 counts as
// absent.
HRESULT presenceResult(IpqSysPropertyBag4* bag, const std::vector<uint32_t>& tags) noexcept;

// Only inside a catch handler: whether the exception in flight refuses a self-test mode
// (InvalidModeException, or the plain int 0x80040376).
bool currentExceptionRefusesMode() noexcept;

}  // namespace sysapix
