#include "kzxlator/TranslateStatus.h"

#include "errors/ErrorLocation.h"
#include "errors/Exception.h"
#include "kzxlator/Json1.h"
#include "kzxlator/Session.h"
#include "kzxlator/TranslationFlags.h"
#include "kzxlator/XlatorErrors.h"

namespace kzxlator {
namespace {

using kzhtl::err::String;

// A status record that frees its details at the end of its scope.
struct ScopedStatus : kzerr::Status {
    ScopedStatus() = default;
    ScopedStatus(const ScopedStatus&) = delete;
    ScopedStatus& operator=(const ScopedStatus&) = delete;
    ~ScopedStatus() { release(); }
};

// The details of the code-only record name no translator, so the default translator answers.
const kzerr::ErrorLocation kCodeOnlyLocation = {__FILE__, __LINE__, kComponentName,
                                                "statusin.code"};

void clearStatus(kzerr::Status& err) {
    err.code = 0;
    if (err.json != nullptr) {
        err.setJson(nullptr);
    }
}

class Rendering {
public:
    Rendering(Session& session, uint32_t langAde, String& text, kzerr::Status& err)
        : session_(session), langAde_(langAde), text_(text), err_(err) {}

    void render(const kzerr::Status& status, uint32_t flags) {
        json1::translateErrStatusToRawText(&session_, status, langAde_, flags, &text_, err_);
    }

    // Forgets the failure and the text of the last attempt, and renders again.
    void retry(const kzerr::Status& status, uint32_t flags) {
        clearStatus(err_);
        text_.clear();
        render(status, flags);
    }

private:
    Session& session_;
    uint32_t langAde_;
    String& text_;
    kzerr::Status& err_;
};

}  // namespace

void translateStatus(const kzerr::Status& status, uint32_t langAde, uint32_t flags, String& out,
                     kzerr::Status& err) {
    const SessionPtr session(Session::create(err));
    if (status.code == 0 || err.isError()) {
        return;
    }
    String text;
    Rendering rendering(*session, langAde, text, err);
    rendering.render(status, flags);
    if ((flags & kNestedErrors) != 0 && err.isError()) {
        rendering.retry(status, flags ^ kNestedErrors);
    }
    if ((flags & kStaticDescription) != 0 && err.isError()) {
        rendering.retry(status, kStaticDescription);
        if (err.isError()) {
            ScopedStatus codeOnly;
            codeOnly.setError(status.code, kCodeOnlyLocation);
            rendering.retry(codeOnly, kStaticDescription);
        }
    }
    if (!err.isError()) {
        out.swap(text);
        return;
    }
    // The caller sees what it had, and why no text could be made.
    ScopedStatus appending;
    if (!out.empty()) {
        out.append("\n\n", appending);
    }
    out.append(err.text(), appending);
}

void translateStatus(const kzerr::Status& status, int32_t language, uint32_t flags,
                     std::string& out) {
    kzerr::ThrowingStatus err;
    String text(out.c_str(), err);
    if (!err.isError()) {
        translateStatus(status, static_cast<uint32_t>(language), flags, text, err);
        out.assign(text.c_str(), text.size());
    }
}

}  // namespace kzxlator
