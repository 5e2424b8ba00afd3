#include "kzswitchHX6/exports/HostText.h"

#include "errors/ScopedStatus.h"
#include "kzhtl/err/Allocator.h"
#include "kzswitchHX6/init/DriverGlobals.h"
#include "kzswitchHX6/session/Session.h"
#include "miivi/iviwrapper/BoundedTextBuffer.h"
#include "miivi/session/LanguageAccessor.h"

namespace kzswitchhx6 {

namespace {

// Development-environment field of the language word: the graphical host.
constexpr uint32_t kHostEnvironment = 0x100;
// Static description, dynamic description and nested errors.
constexpr uint32_t kHostTextFlags = 11;
// What a failure reads as when nothing of it could be described.
constexpr char kNoDescription[] = "Could not retrieve error description.";

}  // namespace

std::string hostErrorText(kzerr::Status& status) {
    miivi::IviWrapper noSession;
    const auto language = static_cast<uint32_t>(
        miivi::getLanguageAccessor<Session>().getLanguage(noSession));
    kzerr::ScopedStatus translation;
    kzhtl::err::String rendered;
    translatorAdapter().translate(status, language | kHostEnvironment, kHostTextFlags, rendered,
                                  translation);
    std::string text = rendered.c_str() != nullptr ? rendered.c_str() : "";
    if (translation.isError()) {
        // The translator ends what it could render with the details of its own failure, a blank
        // line before them: those are for a developer, not for the user reading the text.
        const std::string details = translation.text();
        if (text.size() >= details.size() &&
            text.compare(text.size() - details.size(), details.size(), details) == 0) {
            text.erase(text.size() - details.size());
            if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\n\n") == 0) {
                text.erase(text.size() - 2);
            }
        } else {
            text.clear();
        }
    }
    status.mergeFrom(std::move(translation));
    return text.empty() ? std::string(kNoDescription) : text;
}

void copyHostErrorText(kzerr::Status& status, ViInt32 bufferSize, ViChar buffer[]) {
    const std::string text = hostErrorText(status);
    if (buffer != nullptr && bufferSize > 0) {
        miivi::BoundedTextBuffer(buffer, static_cast<size_t>(bufferSize)).append(text.c_str());
    }
}

}  // namespace kzswitchhx6
