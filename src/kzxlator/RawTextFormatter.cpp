#include <cstring>
#include <string>

#include "kzvold/StatusCodes.h"
#include "kzxlator/Json1.h"
#include "kzxlator/XlatorErrors.h"

namespace kzxlator {
namespace json1 {
namespace {

using kzhtl::err::String;

constexpr uint64_t kIndentPerDepth = 3;

// Each level trimmed of line ends, indented by its depth (an empty level gets no indent, so that
// it vanishes in the final trim) and followed by a blank line.
class RawTextFormatter : public NestedFormatter {
public:
    void formatLevel(int depth, String& levelText, kzerr::Status& err) override {
        trimLineEnds(levelText);
        if (depth > 0 && !levelText.empty()) {
            indent(static_cast<uint64_t>(depth) * kIndentPerDepth, levelText, err);
        }
        levelText.append("\n\n", err);
    }

private:
    // The indent at the start and after every line feed.
    static void indent(uint64_t width, String& text, kzerr::Status& err) {
        const std::string spaces(width, ' ');
        String indented;
        const char* line = text.c_str();
        for (;;) {
            indented.append(spaces.data(), spaces.size(), err);
            const char* end = std::strchr(line, '\n');
            if (end == nullptr) {
                indented.append(line, err);
                break;
            }
            indented.append(line, static_cast<uint64_t>(end + 1 - line), err);
            line = end + 1;
        }
        if (!err.isError()) {
            text.swap(indented);
        }
    }
};

const SectionAffixes kRawSections = {nullptr, "\n", nullptr, "\n", nullptr, nullptr};

// An elaboration continues the text before it; every other item starts a line "key: value".
const ItemRow kRawItems[] = {
    {"elaboration", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {nullptr, {"\n", nullptr, nullptr, ": ", nullptr, nullptr, nullptr, nullptr, ", "}},
};

}  // namespace

void translateErrStatusToRawText(Session* session, const kzerr::Status& status, uint32_t langAde,
                                 uint32_t flags, String* out, kzerr::Status& err) {
    if (err.isError()) {
        return;
    }
    if (session == nullptr || out == nullptr) {
        reportError(err, nKZVOLDS100::kzvolderr_invalidParameter, KZXLATOR_HERE,
                    {{"debug", "no session or no output for the raw text"}});
        return;
    }
    RawTextFormatter formatter;
    formatStatusText(*session, kRawSections, kRawItems, formatter, status, langAde, flags, *out,
                     err);
}

}  // namespace json1
}  // namespace kzxlator
