/*
 * Fills the address table of one loaded core library by looking up each name of kFunctionNames in
 * turn, so slot i receives the lookup result for Function i.
 */
#include "kzswitch_sae/kzhx6_wrapper/KZHX6SessionlessLibrary.h"

#include "errors/ScopedStatus.h"
#include "kzdynlib/DynamicLibrary.h"

namespace kzhx6_wrapper {

void KZHX6SessionlessLibrary::resolve(void* handle, kzerr::Status& status) {
    for (size_t index = 0; index < kFunctionCount; ++index) {
        kzerr::ScopedStatus lookup;
        addresses_[index] = kzdynlib::kzdynlib_symbol(handle, kFunctionNames[index], lookup);
        status.merge(lookup);
    }
}

}  // namespace kzhx6_wrapper
