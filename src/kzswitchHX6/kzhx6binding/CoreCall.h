#pragma once

#include "errors/Exception.h"
#include "kzerr_status.h"

namespace kzswitchhx6::detail {

// Calls a core-library function with a status record of the driver's own (its grow callback
// owns the text) and throws the record's error as kzerr::Exception, unless another exception
// is already unwinding this thread. The function's return value is not used; warnings are
// dropped.
template <typename Call>
void callCore(Call call) {
    kzerr::ThrowingStatus status;
    // kzerr::Status is laid out as the public record.
    call(reinterpret_cast<kzerr_Status*>(static_cast<kzerr::Status*>(&status)));
}

}  // namespace kzswitchhx6::detail
