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

}  // namespace

std::string hostErrorText(kzerr::Status& status) {
    miivi::IviWrapper noSession;
    const auto language = static_cast<uint32_t>(
        miivi::getLanguageAccessor<Session>().getLanguage(noSession));
    kzerr::ScopedStatus translation;
    kzhtl::err::String text;
    translatorAdapter().translate(status, language | kHostEnvironment, kHostTextFlags, text,
                                  translation);
    status.mergeFrom(std::move(translation));
    return text.c_str() != nullptr ? std::string(text.c_str()) : std::string();
}

void copyHostErrorText(kzerr::Status& status, ViInt32 bufferSize, ViChar buffer[]) {
    const std::string text = hostErrorText(status);
    if (buffer != nullptr && bufferSize > 0) {
        miivi::BoundedTextBuffer(buffer, static_cast<size_t>(bufferSize)).append(text.c_str());
    }
}

}  // namespace kzswitchhx6
