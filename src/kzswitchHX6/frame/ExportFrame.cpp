/*
 * Hands a status to the engine's error reporting, translated into the caller's language, always
 * with the fixed report flags that the export frames use.
 */
#include "kzswitchHX6/frame/ExportFrame.h"

#include "miivi/error/ReportErrorToIvi.h"

namespace kzswitchhx6 {

void reportCurrentException(kzerr::Status& status, miivi::IviWrapperInterface& ivi,
                            miivi::PqlWrapper& translator, int32_t language) noexcept {
    miivi::reportErrorToIvi(status, ivi, translator, static_cast<uint32_t>(language),
                            kReportFlags);
}

}  // namespace kzswitchhx6
