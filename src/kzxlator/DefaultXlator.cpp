/*
 * Implements the default translator: one static record whose description callback finds a code's
 * text in the explanation files under the shared errors directory and copies it into
 * caller-allocated memory. The factory hands out that same record on every call, so its destroy
 * callback does nothing.
 */
#include "kzxlator/DefaultXlator.h"

#include <cstring>

#include "errors/ScopedStatus.h"
#include "kzslid/DriverDirectories.h"
#include "kzvold/StatusCodes.h"
#include "kzxlator/ExplanationFiles.h"
#include "kzxlator/XlatorErrors.h"

namespace kzxlator {
namespace {

using kzhtl::err::String;

constexpr uint32_t kEnglish = 0;

void destroyNothing(xlator* /*self*/) {}

char* staticDescription(xlator* /*self*/, int32_t code, uint32_t langAde,
                        TextAllocator allocator, void* ctx, kzerr::Status& err) {
    String errorsDirectory;
    kzsysq::kzShared32Dir(errorsDirectory, err);
    errorsDirectory.append("/errors", err);
    if (err.isError()) {
        return nullptr;
    }
    // The language is the low byte and the ade field is bits 8 to 11: langAde 0x0307 gives
    // language 7 and ade 3.
    const uint32_t language = langAde & 0xFF;
    String description;
    kzerr::ScopedStatus search;
    findErrorDescription(errorsDirectory.c_str(), code, language, description, search);
    // Whatever goes wrong in another language, English is asked next; only the English
    // search's failure is the answer.
    if (language != kEnglish && (search.isError() || description.empty())) {
        search.reset();
        findErrorDescription(errorsDirectory.c_str(), code, kEnglish, description, search);
    }
    if (search.isError()) {
        err.merge(search);
        return nullptr;
    }
    if (description.empty()) {
        // Reached when the search reported no error but found no text.
        reportError(err, nKZVOLDS100::kzvolderr_resourceNotFound, KZXLATOR_HERE,
                    {{"kzxlator_defaultTranslator", "couldn't find description for code"},
                     {"code", code},
                     {"lang", kEnglish},
                     {"ade", (langAde >> 8) & 0xF}});
        return nullptr;
    }
    // The size counts the NUL, so the copy is a complete C string.
    const size_t size = description.size() + 1;
    auto* text = static_cast<char*>(allocator(nullptr, size, ctx, &err));
    if (text != nullptr) {
        std::memcpy(text, description.c_str(), size);
    }
    return text;
}

xlator defaultXlator = {sizeof(xlator), &destroyNothing, &staticDescription, nullptr};

}  // namespace

xlator* makeDefaultXlator(const char* /*name*/, const char* /*registrationJson*/,
                          kzerr::Status& err) {
    // The name and the registration JSON are ignored.
    return err.isError() ? nullptr : &defaultXlator;
}

}  // namespace kzxlator
