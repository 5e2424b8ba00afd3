/*
 * Turns one error code into text through the translator. Code 0 asks the explanation files
 * directly. Any other code is set on a status and translated with its static description.
 */
#include "miivi/error/ErrorTexts.h"

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "errors/ScopedStatus.h"
#include "kzxlator/TranslationFlags.h"

namespace miivi {

std::string codeText(PqlWrapper& translator, uint32_t langAde, int32_t code, uint32_t flags) {
    if (code == 0) {
        // No error: only an explanation file may say so.
        kzerr::ScopedStatus err;
        kzhtl::err::String out;
        translator.explanationText(code, langAde, out, err);
        return err.isError() ? std::string() : std::string(out.c_str());
    }
    kzerr::ScopedStatus status;
    // static, so the location is built once.
    static const kzerr::ErrorLocation location = {__FILE__, __LINE__, kDriverComponent,
                                                  "errorCode"};
    // The switch translator's scripts describe the code from these details.
    if (status.setError(code, location)) {
        // The translator data is attached only when setError accepts the code.
        kzerr::beginTranslatorErrorData(kzerr::kSwitchTranslator, status);
    }
    kzerr::ScopedStatus err;
    kzhtl::err::String out;
    translator.translate(status, langAde, flags | kzxlator::kStaticDescription, out, err);
    // A failed translation gives a fixed text, not an empty one.
    return err.isError() ? "Could not retrieve error description" : out.c_str();
}

}  // namespace miivi
