/*
 * Maps the critical section onto a recursive mutex; the time-out is never used.
 */
#include "kzcom/CkzCS.h"

namespace Murvel {

bool CkzCS::Lock(uint32_t /*timeout*/) {
    mutex_.lock();
    return true;
}

int CkzCS::Unlock() { return mutex_.unlock(); }

}  // namespace Murvel
