#include "miivi/error/ReportErrorToIvi.h"

#include <string>

#include "atat/TranslateException.h"
#include "errors/ScopedStatus.h"
#include "kzxlator/TranslationFlags.h"

namespace miivi {

namespace {

struct DriverErrors {
    static constexpr int32_t outOfMemoryError = static_cast<int32_t>(0xBFFA0056u);
    static constexpr int32_t internalSoftwareError = static_cast<int32_t>(0xBFFA4019u);
};

// The engine keeps the first 1023 characters of an elaboration; a longer text shows the cut.
constexpr size_t kKeptLength = 1023;

}  // namespace

void reportErrorToIvi(kzerr::Status& status, IviWrapperInterface& ivi, PqlWrapper& translator,
                      uint32_t langAde, uint32_t flags) noexcept {
    try {
        try {
            atat::translateException<DriverErrors>(status);
        } catch (...) {
            // Not a standard exception: still an error for the engine.
            status.setCode(DriverErrors::internalSoftwareError);
        }
        translator.unmap(&status.code);
        std::string text;
        {
            kzerr::ScopedStatus err;
            kzhtl::err::String out;
            translator.translate(status, langAde,
                                 flags | kzxlator::kDynamicDescription | kzxlator::kNestedErrors,
                                 out, err);
            text = err.isError() ? "Could not retrieve error description." : out.c_str();
        }
        if (text.size() >= kKeptLength) {
            text.replace(kKeptLength - 3, 3, "...");
        }
        ivi.SetErrorInfo(VI_FALSE, status.code, 0, text.c_str(), 1);
    } catch (...) {
        // Recording the error must not raise another one; the caller returns the code anyway.
    }
}

}  // namespace miivi
