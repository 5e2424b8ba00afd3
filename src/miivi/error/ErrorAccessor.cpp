/*
 * Builds IVI error texts in the caller's buffers. errorMessage translates one code. getError and
 * peekError both run readError, which reads the elaboration and then the primary and secondary
 * codes. Only getError with a non-zero size clears them. It joins the texts with blank lines
 * through a BoundedTextBuffer, which cuts at UTF-8 boundaries. getErrorForCode reads the
 * process-wide information through a handle-0 wrapper.
 */
#include "miivi/error/ErrorAccessor.h"

#include <vector>

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "kzxlator/TranslationFlags.h"
#include "miivi/error/ErrorTexts.h"
#include "miivi/iviwrapper/BoundedTextBuffer.h"

namespace miivi {

namespace {

constexpr int32_t kNullPointer = static_cast<int32_t>(0xBFFA0058u);
// Positions 1 through 9 are checked against the secondary code.
constexpr ViInt32 kParameterPositions = 9;
constexpr char kParagraphBreak[] = "\n\n";

// The caller passes its own __LINE__, so the report names the check that failed rather than this
// helper.
[[noreturn]] void throwNullParameter(int line) {
    const kzerr::ErrorLocation location = {__FILE__, line, kDriverComponent,
                                           "KZHX6_ERR_NULL_POINTER"};
    kzerr::ErrorBuilder error(kNullPointer, location);
    error.data().addComment("Null parameter received.");
    error.raise();
}

// Whether the engine uses `code` to name a wrong parameter of the caller.
bool isParameterPositionError(IviWrapperInterface& ivi, int32_t code) {
    // The engine gives the code of each position, and a match at any position makes code a
    // parameter-position error.
    for (ViInt32 position = 1; position <= kParameterPositions; ++position) {
        if (ivi.ParamPositionError(position, 1) == code) {
            return true;
        }
    }
    return false;
}

void appendParagraph(BoundedTextBuffer& text, const char* paragraph) {
    // The separator goes only between paragraphs, so a text that begins with the secondary or the
    // elaboration has no leading blank lines.
    if (text.length() > 0) {
        text.append(kParagraphBreak);
    }
    text.append(paragraph);
}

}  // namespace

// The buffer is taken to hold kErrorMessageCapacity bytes, so a longer text is cut to 255 bytes
// plus the terminator.
void ErrorAccessor::errorMessage(uint32_t langAde, int32_t code, char* buffer, uint32_t flags) {
    if (buffer == nullptr) {
        throwNullParameter(__LINE__);
    }
    BoundedTextBuffer text(buffer, kErrorMessageCapacity);
    text.append(codeText(*translator_, langAde, code, flags).c_str());
}

int32_t ErrorAccessor::getError(uint32_t langAde, IviWrapperInterface& ivi,
                                bool skipParameterPositionSecondary, int32_t* code,
                                int32_t bufferSize, char* buffer, uint32_t flags) {
    return readError(langAde, ivi, skipParameterPositionSecondary, code, bufferSize, buffer, flags,
                     true);
}

int32_t ErrorAccessor::peekError(uint32_t langAde, IviWrapperInterface& ivi,
                                 bool skipParameterPositionSecondary, int32_t* code,
                                 int32_t bufferSize, char* buffer, uint32_t flags) {
    return readError(langAde, ivi, skipParameterPositionSecondary, code, bufferSize, buffer, flags,
                     false);
}

void ErrorAccessor::getErrorForCode(uint32_t langAde, IviWrapperSourceInterface& source,
                                    int32_t expectedCode, int32_t bufferSize, char* buffer,
                                    uint32_t flags) {
    // Code 0, or a null buffer with a positive size, returns without reading or throwing.
    if (expectedCode == 0 || (buffer == nullptr && bufferSize > 0)) {
        return;
    }
    // This getError skips parameter-position secondaries and, with a positive bufferSize, clears
    // the process-wide information even when the code then does not match.
    const std::unique_ptr<IviWrapperInterface> process = source.makeWrapper(0);
    int32_t primary = 0;
    getError(langAde, *process, true, &primary, bufferSize, buffer, flags);
    if (primary != expectedCode && bufferSize > 0) {
        buffer[0] = '\0';
    }
}

int32_t ErrorAccessor::readError(uint32_t langAde, IviWrapperInterface& ivi,
                                 bool skipParameterPositionSecondary, int32_t* code,
                                 int32_t bufferSize, char* buffer, uint32_t flags, bool clear) {
    // A bufferSize of 0 is a size query, so null code and buffer are allowed there.
    if (bufferSize != 0 && (code == nullptr || buffer == nullptr)) {
        throwNullParameter(__LINE__);
    }
    char elaboration[kElaborationCapacity] = {};
    // The elaboration is read first, so if it fails the status is returned before any code is read
    // or cleared.
    ViStatus result = ivi.GetAttributeViString(nullptr, IVI_ATTR_ERROR_ELABORATION, 0,
                                               kElaborationCapacity, elaboration, 1);
    if (result < 0) {
        return result;
    }
    ViStatus primary = 0;
    ViStatus secondary = 0;
    // Size queries and peekError read the attributes instead, which leaves the information for a
    // later getError.
    if (clear && bufferSize != 0) {
        // Reading the codes this way also clears the engine's error information.
        result = ivi.GetErrorInfo(&primary, &secondary, nullptr, 1);
    } else {
        result = ivi.GetAttributeViInt32(nullptr, IVI_ATTR_PRIMARY_ERROR, 0, &primary, 1);
        if (result >= 0) {
            result = ivi.GetAttributeViInt32(nullptr, IVI_ATTR_SECONDARY_ERROR, 0, &secondary, 1);
        }
    }
    if (result < 0) {
        return result;
    }

    std::vector<char> sizeQuery;
    char* target = buffer;
    size_t capacity = static_cast<size_t>(bufferSize);
    // The size query fills a 4096-byte scratch buffer, so the size it reports can be no more than
    // 4096.
    if (bufferSize == 0) {
        sizeQuery.assign(kSizeQueryCapacity, '\0');
        target = sizeQuery.data();
        capacity = kSizeQueryCapacity;
    }
    BoundedTextBuffer text(target, capacity);
    if (primary != 0) {
        text.append(codeText(*translator_, langAde, primary, flags).c_str());
    }
    if (secondary != 0 &&
        !(skipParameterPositionSecondary && isParameterPositionError(ivi, secondary))) {
        appendParagraph(text, codeText(*translator_, langAde, secondary, flags).c_str());
    }
    if (elaboration[0] != '\0') {
        appendParagraph(text, elaboration);
    }
    if (code != nullptr) {
        *code = primary;
    }
    if (bufferSize != 0) {
        return 0;
    }
    // With no error text this returns 0. Otherwise it returns length plus one for the terminator:
    // a 57-character text returns 58.
    return primary != 0 || text.length() > 0 ? static_cast<int32_t>(text.length() + 1) : 0;
}

}  // namespace miivi
