#include "miivi/error/PqlWrapper.h"

#include "kzxlator/DefaultXlator.h"
#include "kzxlator/Languages.h"
#include "kzxlator/Session.h"
#include "kzxlator/TranslateStatus.h"

namespace miivi {

void PqlWrapper::translate(const kzerr::Status& status, uint32_t langAde, uint32_t flags,
                           kzhtl::err::String& out, kzerr::Status& err) {
    kzxlator::translateStatus(status, langAde, flags, out, err);
}

void PqlWrapper::unmap(int32_t* code) { kzxlator::unmapErrorCodeInPlace(code); }

void PqlWrapper::explanationText(int32_t code, uint32_t langAde, kzhtl::err::String& out,
                                 kzerr::Status& err) {
    const kzxlator::SessionPtr session(kzxlator::Session::create(err));
    if (!session) {
        return;
    }
    // The default translator reads the explanation files alone; a code they do not describe is
    // its error, not a text.
    const kzxlator::AllocatedText text(session->getStaticDesc(
        code, kzxlator::kDefaultXlatorName, langAde, &kzxlator::allocateText, nullptr, err));
    if (text) {
        out.assign(text.get(), err);
    }
}

}  // namespace miivi
