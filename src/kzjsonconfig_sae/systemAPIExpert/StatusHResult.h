#pragma once

#include <cstdint>

#include "kzcom/Unknown.h"

namespace kzjsonconfig_sae {

// The HRESULT under which the service sees a failure of this status code. Codes without a
// HRESULT of their own, warnings and 0 (an abandoned operation is never a success) give E_FAIL.
HRESULT hresultOfStatusCode(int32_t code);

}  // namespace kzjsonconfig_sae
