#pragma once

#include <cstdint>

#include "errors/Status.h"
#include "kzhtl/err/Allocator.h"

namespace miivi {

// The driver framework's way into the message translator; tests put their own translations in
// its place.
class PqlWrapper {
public:
    virtual ~PqlWrapper() = default;
    // The text of `status` (kzxlator::translateStatus); a failure stays in err.
    virtual void translate(const kzerr::Status& status, uint32_t langAde, uint32_t flags,
                           kzhtl::err::String& out, kzerr::Status& err);
    // The code as the message tables know it (kzxlator::unmapErrorCodeInPlace).
    virtual void unmap(int32_t* code);
    // The status-explanation files' own description of a code, in the language of langAde or
    // else in English, for the code 0 that a translation never describes; out stays empty when
    // the files hold none.
    virtual void explanationText(int32_t code, uint32_t langAde, kzhtl::err::String& out,
                                 kzerr::Status& err);
};

}  // namespace miivi
