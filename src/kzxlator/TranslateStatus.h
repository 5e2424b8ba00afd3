#pragma once

#include <cstdint>
#include <string>

#include "errors/Status.h"
#include "kzhtl/err/Allocator.h"

namespace kzxlator {

// The text of `status` in the language of langAde (bits 0-7 the language index, bits 8-11 the
// caller's development environment) with the parts that `flags` ask for (TranslationFlags.h),
// through translators that live for this call only. Nothing when the code is 0 or err already
// holds an error. On success `out` is replaced by the text. A failure is retried without nested
// errors (when they were asked for), then, when the static description was asked for, with it
// alone, and last with a record of the code alone. A failure that remains stays in err, and
// `out` keeps what it held, followed by a blank line (when it held something) and err's JSON
// text. Never throws.
void translateStatus(const kzerr::Status& status, uint32_t langAde, uint32_t flags,
                     kzhtl::err::String& out, kzerr::Status& err);

// The same for callers that work with exceptions: `out` becomes the text (or, on a failure,
// what it held, a blank line and the failure's JSON text), and then the failure is thrown as
// kzerr::Exception, unless another exception is already unwinding the stack.
void translateStatus(const kzerr::Status& status, int32_t language, uint32_t flags,
                     std::string& out);

}  // namespace kzxlator
