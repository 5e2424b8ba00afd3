#pragma once

#include <cstdint>

namespace atat {

// Who wrote an attribute last.
enum Authorship : int32_t {
    kAuthorshipDefault = 0,   // construction and reset
    kAuthorshipUser = 1,      // a caller of the library, through the public interface
    kAuthorshipInternal = 2,  // the system itself
};

}  // namespace atat
