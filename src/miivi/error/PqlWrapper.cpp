#include "miivi/error/PqlWrapper.h"

#include "kzxlator/Languages.h"
#include "kzxlator/TranslateStatus.h"

namespace miivi {

void PqlWrapper::translate(const kzerr::Status& status, uint32_t langAde, uint32_t flags,
                           kzhtl::err::String& out, kzerr::Status& err) {
    kzxlator::translateStatus(status, langAde, flags, out, err);
}

void PqlWrapper::unmap(int32_t* code) { kzxlator::unmapErrorCodeInPlace(code); }

}  // namespace miivi
