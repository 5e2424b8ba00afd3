/*
 * Rejects a refusal code of 0 where NullRange and NotSettable store theirs, before any refusal is
 * raised.
 */
#include "atat/RefusalCode.h"

#include <stdexcept>

namespace atat {

int32_t requireRefusalCode(int32_t errorCode) {
    if (errorCode == 0) {
        throw std::invalid_argument("a refusal with code 0 would read as success");
    }
    return errorCode;
}

}  // namespace atat
