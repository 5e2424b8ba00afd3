#pragma once

#include <cstdint>

namespace kzhx6 {
namespace nKZVOLD000 {

// The platform code of an errno value (Linux x86-64 numbering): -52008 for anything the table
// does not name, 0 for 0.
int32_t errnoToStatus(int error);

}  // namespace nKZVOLD000
}  // namespace kzhx6
