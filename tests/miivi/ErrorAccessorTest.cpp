/*
 * Tests ErrorAccessor and reportErrorToIvi against the simulated IVI engine of the EngineTest
 * fixture, with FakeTranslator in place of the PqlWrapper that turns codes into text. Each test
 * records an error with Ivi_SetErrorInfo or clears it, reads it back through getError, peekError,
 * getErrorForCode or errorMessage, and checks both the text written and whether the engine's
 * pending primary error was left or cleared. The translator logs every request, so tests can check
 * the language, flags and translator name that reached it. The report tests run reportErrorToIvi
 * inside a catch handler and inspect the engine calls the simulation logged.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "ivi/EngineFixture.h"
#include "kzxlator/TranslationFlags.h"
#include "miivi/error/ErrorAccessor.h"
#include "miivi/error/ReportErrorToIvi.h"
#include "miivi/iviwrapper/IviWrapper.h"
#include "support/OwnedStatus.h"
#include "support/RaisedError.h"

namespace miivi {
namespace {

// Codes set as primary and secondary error and compared back as given; the expected text for each
// comes from textOf.
constexpr ViStatus kPrimary = static_cast<ViStatus>(0xBFFA4001u);
constexpr ViStatus kSecondary = static_cast<ViStatus>(0xBFFA400Du);
// Language id passed as langAde; the tests only check that it reaches the translator unchanged.
constexpr uint32_t kJapanese = 3;

// Describes a code as "text of 0x..." and remembers what it was asked; fails when told to.
class FakeTranslator : public PqlWrapper {
public:
    // The request is logged before the fail check, so failing calls are seen too; on success the
    // text is reply when set, else the formatted code, so 0xBFFA4001 becomes "text of 0xBFFA4001".
    void translate(const kzerr::Status& status, uint32_t langAde, uint32_t flags,
                   kzhtl::err::String& out, kzerr::Status& err) override {
        // json keeps status.text(), which lets tests read the translator member of the status.
        requests.push_back({status.code, langAde, flags, status.text()});
        if (fail) {
            err.setCode(-52005);
            return;
        }
        char text[40];
        std::snprintf(text, sizeof text, "text of 0x%08X", static_cast<unsigned>(status.code));
        out.assign(reply.empty() ? text : reply.c_str(), err);
    }
    // The explanation files' text of a code: zeroText for 0, when there is one.
    void explanationText(int32_t code, uint32_t langAde, kzhtl::err::String& out,
                         kzerr::Status& err) override {
        // Only code and language are logged here; flags 0 and an empty json fill the shared
        // Request shape.
        explained.push_back({code, langAde, 0, ""});
        // Succeeds only for code 0 with a non-empty zeroText; every other call sets an error and
        // leaves out untouched.
        if (code != 0 || zeroText.empty()) {
            err.setCode(-52006);
            return;
        }
        out.assign(zeroText.c_str(), err);
    }

    struct Request {
        int32_t code;
        uint32_t langAde;
        uint32_t flags;
        std::string json;
    };
    std::vector<Request> requests;
    std::vector<Request> explained;
    // Per-case switches: fail forces both methods to fail, reply replaces the default text,
    // zeroText is the text for code 0.
    bool fail = false;
    std::string reply;
    std::string zeroText;
};

// Same format as FakeTranslator's default, so expected strings match whenever reply is empty.
std::string textOf(ViStatus code) {
    char text[40];
    std::snprintf(text, sizeof text, "text of 0x%08X", static_cast<unsigned>(code));
    return text;
}

// translator is declared before accessor, so it is built first and destroyed last, and the pointer
// accessor keeps stays valid.
class ErrorAccessorTest : public ivitest::EngineTest {
protected:
    // Reads the engine's raw attribute directly, so checking the pending error never clears it.
    ViStatus pendingPrimary() {
        ViInt32 value = 0;
        EXPECT_EQ(VI_SUCCESS, ivistandin_getRawInt32(vi, IVI_ATTR_PRIMARY_ERROR, &value));
        return value;
    }

    FakeTranslator translator;
    ErrorAccessor accessor{&translator};
};

// Expected text is 18 + 2 + 18 + 2 + 15 = 55 bytes, so the size query must return 56, counting the
// terminator.
TEST_F(ErrorAccessorTest, SizeQueryLeavesTheErrorAndTheReadClearsIt) {
    ASSERT_EQ(VI_SUCCESS, Ivi_SetErrorInfo(vi, VI_FALSE, kPrimary, kSecondary, "the elaboration"));
    IviWrapper ivi(vi);
    const std::string expected =
        textOf(kPrimary) + "\n\n" + textOf(kSecondary) + "\n\nthe elaboration";

    // The size query still reports the primary code and leaves the error pending.
    int32_t code = 0;
    EXPECT_EQ(accessor.getError(kJapanese, ivi, true, &code, 0, nullptr, 0),
              static_cast<int32_t>(expected.size() + 1));
    EXPECT_EQ(code, kPrimary);
    EXPECT_EQ(pendingPrimary(), kPrimary);

    // Null pointers are allowed with a size query.
    EXPECT_EQ(accessor.getError(kJapanese, ivi, true, nullptr, 0, nullptr, 0),
              static_cast<int32_t>(expected.size() + 1));

    // Filled with 'x', so the string comparison depends on the terminator the accessor writes.
    std::vector<char> buffer(expected.size() + 1, 'x');
    code = 0;
    // A read into a buffer of exactly the needed size returns 0, and that read clears the engine's
    // pending error.
    EXPECT_EQ(accessor.getError(kJapanese, ivi, true, &code,
                                static_cast<int32_t>(buffer.size()), buffer.data(), 0),
              0);
    EXPECT_EQ(code, kPrimary);
    EXPECT_EQ(std::string(buffer.data()), expected);
    EXPECT_EQ(pendingPrimary(), 0);

    // Codes are described statically, in the caller's language, as errors of the switch
    // translator.
    ASSERT_FALSE(translator.requests.empty());
    // Every translation request, primary and secondary, must carry the caller's language and the
    // static-description flag.
    for (const FakeTranslator::Request& request : translator.requests) {
        EXPECT_EQ(request.langAde, kJapanese);
        EXPECT_EQ(request.flags & kzxlator::kStaticDescription, kzxlator::kStaticDescription);
        EXPECT_EQ(kztest::stringMember(request.json.c_str(), "translator"), "pqlator_kzSwitch");
    }
}

// Unclamped, the text would be 3900 + 2 + 1000 = 4902 bytes plus a terminator, so the 4096
// returned shows the cap.
TEST_F(ErrorAccessorTest, SizeQueryIsCappedAndPeekNeverClears) {
    const std::string elaboration(1000, 'e');
    ASSERT_EQ(VI_SUCCESS, Ivi_SetErrorInfo(vi, VI_FALSE, kPrimary, 0, elaboration.c_str()));
    translator.reply = std::string(3900, 'd');
    IviWrapper ivi(vi);
    int32_t code = 0;
    EXPECT_EQ(accessor.getError(0, ivi, true, &code, 0, nullptr, 0), 4096);

    std::vector<char> buffer(8, 'x');
    // An 8-byte buffer holds seven 'd' and the terminator; peek still returns 0 and leaves the
    // error pending.
    EXPECT_EQ(accessor.peekError(0, ivi, true, &code, 8, buffer.data(), 0), 0);
    EXPECT_EQ(std::string(buffer.data()), "ddddddd");
    EXPECT_EQ(pendingPrimary(), kPrimary);
}

// A non-zero size with a null code or a null buffer raises the listed code with one comment entry;
// errorMessage does the same for a null buffer.
TEST_F(ErrorAccessorTest, MissingOutputPointersThrowNullParameter) {
    IviWrapper ivi(vi);
    char buffer[10];
    int32_t code = 0;
    struct Case {
        const char* what;
        int32_t* code;
        char* buffer;
    };
    const Case cases[] = {{"no buffer", &code, nullptr}, {"no code", nullptr, buffer}};
    for (const Case& item : cases) {
        const kztest::RaisedError error = kztest::raisedBy(
            [&] { accessor.getError(0, ivi, true, item.code, 10, item.buffer, 0); });
        EXPECT_EQ(error.code, static_cast<int32_t>(0xBFFA0058u)) << item.what;
        EXPECT_EQ(error.translator, "pqlator_kzSwitch") << item.what;
        EXPECT_EQ(error.orderedData, "[" + kztest::commentEntry("Null parameter received.") + "]")
            << item.what;
    }
    const kztest::RaisedError error =
        kztest::raisedBy([&] { accessor.errorMessage(0, kPrimary, nullptr, 0); });
    EXPECT_EQ(error.code, static_cast<int32_t>(0xBFFA0058u));
}

// The engine's next Ivi_GetErrorInfo fails, and getError returns that status instead of throwing.
TEST_F(ErrorAccessorTest, EngineReadFailureIsReturned) {
    ASSERT_EQ(VI_SUCCESS, Ivi_SetErrorInfo(vi, VI_FALSE, kPrimary, 0, ""));
    ASSERT_EQ(VI_SUCCESS, ivistandin_failNext("Ivi_GetErrorInfo", 1, IVISTANDIN_ERROR_INTERNAL));
    IviWrapper ivi(vi);
    char buffer[64] = {};
    int32_t code = 0;
    EXPECT_EQ(accessor.getError(0, ivi, true, &code, 64, buffer, 0), IVISTANDIN_ERROR_INTERNAL);
    // A failed read must not clear the pending error.
    EXPECT_EQ(pendingPrimary(), kPrimary);
}

// Secondary is the parameter-position code for the third parameter; with skip only the primary
// text is written.
TEST_F(ErrorAccessorTest, ParameterPositionSecondaryIsLeftOutOnlyWhenAsked) {
    const ViStatus positionThree = IVISTANDIN_ERROR_PARAMETER_1 + 2;
    struct Case {
        bool skip;
        std::string expected;
    };
    const Case cases[] = {
        {true, textOf(kPrimary)},
        {false, textOf(kPrimary) + "\n\n" + textOf(positionThree)},
    };
    for (const Case& item : cases) {
        ASSERT_EQ(VI_SUCCESS, Ivi_SetErrorInfo(vi, VI_TRUE, kPrimary, positionThree, ""));
        IviWrapper ivi(vi);
        char buffer[256] = {};
        int32_t code = 0;
        EXPECT_EQ(accessor.getError(0, ivi, item.skip, &code, 256, buffer, 0), 0);
        EXPECT_EQ(std::string(buffer), item.expected) << "skip " << item.skip;
    }
}

// Logs each handle it is asked for and returns a real wrapper on it.
class ProcessWrappers : public IviWrapperSourceInterface {
public:
    std::unique_ptr<IviWrapperInterface> makeWrapper(ViSession handle) override {
        handles.push_back(handle);
        return std::make_unique<IviWrapper>(handle);
    }
    std::vector<ViSession> handles;
};

// The error is recorded on VI_NULL, and text is written only when the pending primary matches
// expected; otherwise "stale" is overwritten with an empty text.
TEST_F(ErrorAccessorTest, ErrorForCodeGivesTheProcessTextOnlyForTheExpectedCode) {
    ProcessWrappers source;
    struct Case {
        ViStatus expected;
        std::string text;
    };
    const Case cases[] = {{kSecondary, ""}, {kPrimary, textOf(kPrimary)}};
    for (const Case& item : cases) {
        ASSERT_EQ(VI_SUCCESS, Ivi_SetErrorInfo(VI_NULL, VI_TRUE, kPrimary, 0, ""));
        char buffer[256] = "stale";
        accessor.getErrorForCode(0, source, item.expected, 256, buffer, 0);
        EXPECT_EQ(std::string(buffer), item.text);
    }
    // Each call asks the source for exactly one VI_NULL wrapper, so two cases give two handles.
    EXPECT_EQ(source.handles, (std::vector<ViSession>{VI_NULL, VI_NULL}));
}

// Code 0 goes to explanationText rather than translate; a failed translation gives a fixed
// fallback text.
TEST_F(ErrorAccessorTest, ErrorMessageWritesOneCodeOrAnEmptyText) {
    struct Case {
        const char* what;
        int32_t code;
        bool fail;
        std::string zeroText;
        std::string expected;
    };
    const Case cases[] = {
        {"code 0 without a text of its own", 0, false, "", ""},
        {"code 0 with the files' text", 0, false, "No error.", "No error."},
        {"a code", kPrimary, false, "", textOf(kPrimary)},
        {"translation fails", kPrimary, true, "", "Could not retrieve error description"},
    };
    for (const Case& item : cases) {
        translator.fail = item.fail;
        translator.zeroText = item.zeroText;
        translator.explained.clear();
        char buffer[256];
        std::memset(buffer, '#', sizeof buffer);
        accessor.errorMessage(kJapanese, item.code, buffer, 0);
        // The '#' fill makes this check prove a terminator lies within the 256 bytes.
        ASSERT_NE(nullptr, std::memchr(buffer, '\0', sizeof buffer)) << item.what;
        EXPECT_EQ(std::string(buffer), item.expected) << item.what;
        // Code 0 consults the explanation files exactly once, in the caller's language.
        if (item.code == 0) {
            ASSERT_EQ(translator.explained.size(), 1u) << item.what;
            EXPECT_EQ(translator.explained[0].langAde, kJapanese);
        }
    }
}

// A text longer than the 256 bytes of error_message, in 2-byte characters after one 1-byte
// character: the cut falls inside a character and goes back before it.
TEST_F(ErrorAccessorTest, ErrorMessageCutsBeforeASplitCharacter) {
    // The reply is "a" and 200 two-byte characters, 401 bytes in all.
    translator.reply = "a";
    for (int i = 0; i < 200; ++i) {
        translator.reply += "\xC3\xA9";
    }
    // One byte beyond the 256 errorMessage may write, checked to stay '#'.
    char buffer[257];
    std::memset(buffer, '#', sizeof buffer);
    accessor.errorMessage(0, kPrimary, buffer, 0);
    EXPECT_EQ(std::strlen(buffer), 255u);  // "a" and 127 whole characters of 2 bytes
    EXPECT_EQ(std::string(buffer), translator.reply.substr(0, 255));
    EXPECT_EQ(buffer[256], '#');
}

// GetError's text for a session and for VI_NULL, in every buffer size that matters: always a
// terminated head of the whole text that ends at a character boundary, with the code and the
// result of a full read.
TEST_F(ErrorAccessorTest, GetErrorAlwaysLeavesATerminatedTextOfWholeCharacters) {
    // "x" then three 3-byte characters: a buffer of 3 or 4 bytes ends inside the first, one of
    // 7 inside the second.
    translator.reply = "x\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC";
    const std::string whole = translator.reply;
    struct Size {
        int32_t size;
        std::string text;
    };
    // Size 4 leaves 3 bytes of text room, one short of "x" and a whole 3-byte character, so only
    // "x" remains; size 7 leaves 6, one short of two, so one character remains.
    const Size sizes[] = {
        {1, ""}, {2, "x"}, {4, "x"}, {5, "x\xE2\x82\xAC"}, {7, "x\xE2\x82\xAC"},
        {64, whole},
    };
    // Both a session and VI_NULL, each with an error recorded and with none.
    for (const ViSession session : {vi, static_cast<ViSession>(VI_NULL)}) {
        for (const bool recorded : {true, false}) {
            for (const Size& item : sizes) {
                SCOPED_TRACE(testing::Message() << "vi " << session << ", recorded " << recorded
                                                << ", size " << item.size);
                if (recorded) {
                    ASSERT_EQ(VI_SUCCESS, Ivi_SetErrorInfo(session, VI_TRUE, kPrimary, 0, ""));
                } else {
                    Ivi_ClearErrorInfo(session);
                }
                IviWrapper ivi(session);
                // One byte beyond item.size stays '#' to show nothing past the stated size is
                // written.
                std::vector<char> buffer(static_cast<size_t>(item.size) + 1, '#');
                // Preset to 7, so the no-error case must actually write 0.
                int32_t code = 7;
                EXPECT_EQ(accessor.getError(0, ivi, true, &code, item.size, buffer.data(), 0), 0);
                EXPECT_EQ(code, recorded ? kPrimary : 0);
                EXPECT_EQ(std::string(buffer.data()), recorded ? item.text : "");
                EXPECT_EQ(buffer.back(), '#');
            }
        }
    }
}

// Runs reportErrorToIvi inside the handler of what `raise` throws.
template <typename Raise>
void reportFrom(Raise raise, IviWrapperInterface& ivi, PqlWrapper& translator) {
    kztest::OwnedStatus status;
    try {
        raise();
    } catch (...) {
        // The 0x40000000 passed here must appear among the flags of the first translation request.
        reportErrorToIvi(status, ivi, translator, 0, 0x40000000);
    }
}

TEST_F(ErrorAccessorTest, ReportRecordsTheTranslatedTextWithTheEngine) {
    IviWrapper ivi(vi);
    const auto raiseCode = [] {
        kzerr::ErrorBuilder(kPrimary, KZ_ERROR_LOCATION("test")).raise();
    };
    struct Case {
        const char* what;
        bool fail;
        std::string reply;
        std::string recorded;
    };
    // Expected recording for the 1500-byte reply: the same bytes with positions 1020 to 1022
    // replaced by "...".
    std::string cut(1500, 'r');
    cut.replace(1020, 3, "...");
    const Case cases[] = {
        {"translated", false, "the dynamic text", "the dynamic text"},
        {"translation fails", true, "", "Could not retrieve error description."},
        {"1022 characters stay whole", false, std::string(1022, 'r'), std::string(1022, 'r')},
        {"a longer text shows its cut", false, std::string(1500, 'r'), cut},
    };
    for (const Case& item : cases) {
        ivistandin_clearCalls();
        translator.requests.clear();
        translator.fail = item.fail;
        translator.reply = item.reply;
        reportFrom(raiseCode, ivi, translator);
        // Exactly one SetErrorInfo, on the wrapper's session, with VI_FALSE, the raised code as
        // primary and no secondary.
        const auto recorded = ivistandin::callsOf("Ivi_SetErrorInfo");
        ASSERT_EQ(recorded.size(), 1u) << item.what;
        EXPECT_EQ(recorded[0].vi, vi);
        EXPECT_EQ(recorded[0].flags, VI_FALSE);
        EXPECT_EQ(recorded[0].primaryError, kPrimary);
        EXPECT_EQ(recorded[0].secondaryError, 0);
        EXPECT_EQ(recorded[0].value.value_or(""), item.recorded) << item.what;
        ASSERT_FALSE(translator.requests.empty());
        // Reports ask for a dynamic description with nested errors, on top of the caller's flags.
        EXPECT_EQ(translator.requests[0].flags, 0x40000000u | kzxlator::kDynamicDescription |
                                                    kzxlator::kNestedErrors);
        // Clears the recorded error so the next case starts with none pending.
        Ivi_ClearErrorInfo(vi);
    }
}

// The failed SetErrorInfo is swallowed; a bad_alloc is translated under its own code, and even an
// int throw leaves some negative primary error pending.
TEST_F(ErrorAccessorTest, ReportNeverThrows) {
    IviWrapper ivi(vi);
    ASSERT_EQ(VI_SUCCESS, ivistandin_failNext("Ivi_SetErrorInfo", 1, IVISTANDIN_ERROR_INTERNAL));
    EXPECT_NO_THROW(reportFrom([] { throw std::bad_alloc(); }, ivi, translator));
    ASSERT_EQ(translator.requests.size(), 1u);
    EXPECT_EQ(translator.requests[0].code, static_cast<int32_t>(0xBFFA0056u));
    EXPECT_NO_THROW(reportFrom([] { throw 42; }, ivi, translator));
    EXPECT_LT(pendingPrimary(), 0);
}

}  // namespace
}  // namespace miivi
