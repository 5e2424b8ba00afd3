// The expert's error translation: the status table, the usage item that every translated
// status gains, the translator asked in the chosen language, and the locale table.
#include <gtest/gtest.h>

#include <cjson/cJSON.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "errors/ErrorDetails.h"
#include "errors/ErrorLocation.h"
#include "errors/Exception.h"
#include "errors/ScopedStatus.h"
#include "kzjsonconfig_sae/systemAPIExpert/ExpertImplementation.h"
#include "kzjsonconfig_sae/systemAPIExpert/StatusHResult.h"
#include "kzjsonlh/cJSONHolder.h"
#include "kzxlator/ExplanationFiles.h"
#include "kzxlator/Registry.h"
#include "kzxlator/Xlator.h"
#include "sysapix/HResultException.h"

namespace kzjsonconfig_sae {
namespace {

// Lets the table spell status codes as unsigned hex literals while the column stays signed; hr
// does the same for HRESULT.
constexpr int32_t status(uint32_t code) {
    return static_cast<int32_t>(code);
}
constexpr HRESULT hr(uint32_t value) {
    return static_cast<HRESULT>(value);
}

// Marked noreturn because raise() throws, which lets translate below end inside its catch with no
// fallthrough return.
[[noreturn]] void raise(int32_t code) {
    kzerr::ErrorBuilder(code, KZ_ERROR_LOCATION(nullptr)).raise();
}

// Each row maps one status code to the expected HRESULT; several codes share one HRESULT, and
// codes not listed, 0 and positive values among them, give the fallback in the last rows.
TEST(StatusHResultTest, MapsEachStatusCodeToTheServicesHResult) {
    const struct {
        int32_t code;
        HRESULT result;
    } table[] = {
        {status(0xBFFA9021), hr(0x80040370)},
        {status(0xBFFA905E), hr(0x8004037A)},
        {status(0xBFFA905F), hr(0x8004037A)},
        {status(0xBFFA9060), hr(0x8004037A)},
        {status(0xBFFA9061), hr(0x8004037A)},
        {status(0xBFFA9085), hr(0x8004037A)},
        {status(0xBFFA9172), hr(0x8004037A)},
        {status(0xBFFA9116), hr(0x8004038E)},
        {status(0xBFFA917A), hr(0x8004037B)},
        {status(0xBFFA917C), hr(0x8004038F)},
        {status(0xBFFA917F), hr(0x80040375)},
        {-52006, hr(0x80040375)},
        {-52027, hr(0x80040382)},
        {-52020, hr(0x80040383)},
        {-52010, hr(0x80040383)},
        {-52009, hr(0x80040383)},
        {-52002, hr(0x80004001)},
        {-52000, hr(0x8007000E)},
        // Everything else is a plain failure, a warning and an abandoned operation included.
        {status(0xBFFA917D), hr(0x80004005)},
        {status(0xBFFA917B), hr(0x80004005)},
        {status(0xBFFA9034), hr(0x80004005)},
        {status(0xBFFA9053), hr(0x80004005)},
        {-52013, hr(0x80004005)},
        {-52001, hr(0x80004005)},
        {5, hr(0x80004005)},
        {0, hr(0x80004005)},
    };
    for (const auto& row : table) {
        // Compared as unsigned so a failure prints the value in the same form as the hex table.
        EXPECT_EQ(static_cast<uint32_t>(hresultOfStatusCode(row.code)),
                  static_cast<uint32_t>(row.result))
            << "status " << row.code;
    }
}

// One request to the translator.
struct TranslationRequest {
    int32_t code;
    int32_t language;
    uint32_t flags;
    std::string details;
};

class TranslateCurrentExceptionTest : public testing::Test {
protected:
    // Records the request and answers `answer_`, or throws the status `failure_` when that is
    // not 0.
    void translator(const kzerr::Status& status, int32_t language, uint32_t flags,
                    std::string& out) {
        // Records the status's text as the details before the answer or the throw, so a test can
        // still see what the translator was given when it fails.
        requests_.push_back({status.code, language, flags, status.text()});
        if (failure_ != 0) {
            raise(failure_);
        }
        out = answer_;
    }

    // Declared before expert_, so it is already built when expert_ is constructed with it.
    ExpertImplementation::StatusTranslator recorder_ =
        [this](const kzerr::Status& status, int32_t language, uint32_t flags, std::string& out) {
            translator(status, language, flags, out);
        };
    ExpertImplementation expert_{nullptr, nullptr, nullptr, nullptr,
                                 nullptr, nullptr, nullptr, recorder_};
    std::vector<TranslationRequest> requests_;
    std::string answer_ = "translated";
    int32_t failure_ = 0;

    // Raises `code`, translates it with the message `message` (null: none) and gives the
    // HRESULT; `details` receives the exception's details afterwards.
    HRESULT translate(int32_t code, std::string* message, std::string* details = nullptr) {
        try {
            raise(code);
        } catch (const kzerr::Exception& error) {
            const HRESULT result = expert_.translateCurrentException(message);
            if (details != nullptr) {
                *details = error.status().text();
            }
            return result;
        }
    }
};

// The last entry of the details' "ordered_data", printed without whitespace.
std::string lastOrderedData(const std::string& details, std::string* translator) {
    // A missing key or array yields null, which cJSON treats as size 0, so absent "ordered_data"
    // gives an empty string.
    const kzjsonlh::cJSONHolder tree(cJSON_Parse(details.c_str()));
    const cJSON* name = cJSON_GetObjectItem(tree.get(), "translator");
    *translator = cJSON_IsString(name) ? name->valuestring : "";
    const cJSON* info = cJSON_GetObjectItem(tree.get(), "translator_info");
    const cJSON* data = cJSON_GetObjectItem(info, "ordered_data");
    const int size = cJSON_GetArraySize(data);
    if (size == 0) {
        return "";
    }
    // cJSON_PrintUnformatted allocates the text, which is copied and then released with
    // cJSON_free.
    char* printed = cJSON_PrintUnformatted(cJSON_GetArrayItem(data, size - 1));
    std::string text(printed);
    cJSON_free(printed);
    return text;
}

TEST_F(TranslateCurrentExceptionTest, MapsTheStatusAndAsksForTheChosenLanguage) {
    expert_.setLocale(1031);
    std::string message = "earlier text";
    std::string details;
    const int32_t code = status(0xBFFA917F);
    // With locale 1031 the translator is asked in language 2 with flags 11, and the message it
    // answers replaces the earlier text.
    EXPECT_EQ(static_cast<uint32_t>(translate(code, &message, &details)), 0x80040375u);
    EXPECT_EQ(message, "translated");
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_EQ(requests_[0].code, code);
    EXPECT_EQ(requests_[0].language, 2);
    EXPECT_EQ(requests_[0].flags, 11u);

    // The translator already saw the usage item, and it stays in the exception's details.
    const std::string usage = R"({"type":"usage","usage":"kUsageTypeErrorReportedByInstDriver",)"
                              R"("value":-1074097793,"value_type":"int32_t"})";
    std::string translator;
    EXPECT_EQ(lastOrderedData(requests_[0].details, &translator), usage);
    // The details name the translator the process registers below as kSwitchTranslator.
    EXPECT_EQ(translator, "pqlator_kzSwitch");
    EXPECT_EQ(lastOrderedData(details, &translator), usage);
}

// The raiser's own item stays first and the usage item is appended after it, giving two entries.
TEST_F(TranslateCurrentExceptionTest, KeepsTheOrderedDataThatTheRaiserWrote) {
    std::string message;
    try {
        kzerr::ErrorBuilder builder(status(0xBFFA917A), KZ_ERROR_LOCATION(nullptr));
        builder.data().addUsageString("kUsageTypeAlias", "Bench");
        builder.raise();
    } catch (const kzerr::Exception&) {
        EXPECT_EQ(static_cast<uint32_t>(expert_.translateCurrentException(&message)), 0x8004037Bu);
    }
    ASSERT_EQ(requests_.size(), 1u);
    const kzjsonlh::cJSONHolder tree(cJSON_Parse(requests_[0].details.c_str()));
    const cJSON* data =
        cJSON_GetObjectItem(cJSON_GetObjectItem(tree.get(), "translator_info"), "ordered_data");
    ASSERT_EQ(cJSON_GetArraySize(data), 2);
    EXPECT_STREQ(cJSON_GetObjectItem(cJSON_GetArrayItem(data, 0), "usage")->valuestring,
                 "kUsageTypeAlias");
    EXPECT_STREQ(cJSON_GetObjectItem(cJSON_GetArrayItem(data, 1), "usage")->valuestring,
                 "kUsageTypeErrorReportedByInstDriver");
}

// When the translator throws, the HRESULT still comes from the status and the message falls back
// to "Error <decimal> (<hex>)".
TEST_F(TranslateCurrentExceptionTest, AFailingTranslatorKeepsTheMappedHResult) {
    failure_ = -52003;
    std::string message = "earlier text";
    EXPECT_EQ(static_cast<uint32_t>(translate(status(0xBFFA917F), &message)), 0x80040375u);
    EXPECT_EQ(message, "Error -1074097793 (0xBFFA917F)");

    failure_ = -52000;
    EXPECT_EQ(static_cast<uint32_t>(translate(-52027, &message)), 0x80040382u);
    // -52027 in 32-bit two's complement is 0xFFFF34C5, because 65536 - 52027 = 13509 = 0x34C5.
    EXPECT_EQ(message, "Error -52027 (0xFFFF34C5)");
}

// The translator fails as ours does when the only explanation file cannot be read: the service's
// message names the file, and the failure names the plug-in as its component.
TEST(TranslationFailureTest, AnUnreadableExplanationFileIsNamedInTheMessage) {
    const std::string path = "/nonexistent/errors/English/kzSwitch.txt";
    std::string failure;
    // Calls the explanation-file reader on a path that does not exist, keeps the error text it
    // produced and throws that error.
    const ExpertImplementation::StatusTranslator reading =
        [&](const kzerr::Status& status, int32_t, uint32_t, std::string&) {
            kzerr::ScopedStatus err;
            kzhtl::err::String text;
            kzxlator::readExplanationFile(path.c_str(), status.code, text, err);
            failure = err.text();
            kzerr::throwStatus(std::move(err));
        };
    ExpertImplementation expert{nullptr, nullptr, nullptr, nullptr,
                                nullptr, nullptr, nullptr, reading};
    std::string message;
    try {
        raise(status(0xBFFA917F));
    } catch (const kzerr::Exception&) {
        EXPECT_EQ(static_cast<uint32_t>(expert.translateCurrentException(&message)), 0x80040375u);
    }
    // rfind at position 0 tests that the message starts with the fallback text followed by the
    // translator's failure.
    EXPECT_EQ(message.rfind("Error -1074097793 (0xBFFA917F) (no description: ", 0), 0u) << message;
    EXPECT_NE(message.find(path), std::string::npos) << message;
    EXPECT_NE(failure.find(R"("component":"kzswitch_sae")"), std::string::npos) << failure;
}

// An empty answer counts as no translation: -52002 gives "Error -52002 (0xFFFF34DE)", as 65536 -
// 52002 = 13534 = 0x34DE.
TEST_F(TranslateCurrentExceptionTest, AnEmptyTranslationGivesThePlainText) {
    answer_.clear();
    std::string message = "earlier text";
    EXPECT_EQ(static_cast<uint32_t>(translate(-52002, &message)), 0x80004001u);
    EXPECT_EQ(message, "Error -52002 (0xFFFF34DE)");
}

// A null message means the translator is never called, yet the usage item is still added to the
// exception's details.
TEST_F(TranslateCurrentExceptionTest, WithoutAMessageNothingIsTranslated) {
    std::string details;
    EXPECT_EQ(static_cast<uint32_t>(translate(-52000, nullptr, &details)), 0x8007000Eu);
    EXPECT_TRUE(requests_.empty());
    std::string translator;
    EXPECT_NE(lastOrderedData(details, &translator).find("kUsageTypeErrorReportedByInstDriver"),
              std::string::npos);
}

// 0 and 5 are not failures in themselves, yet both map to the same fallback HRESULT as any
// unlisted code.
TEST_F(TranslateCurrentExceptionTest, AnAbandonedOperationIsNeverASuccess) {
    std::string message;
    EXPECT_EQ(static_cast<uint32_t>(translate(0, &message)), 0x80004005u);
    EXPECT_EQ(static_cast<uint32_t>(translate(5, &message)), 0x80004005u);
}

// Exceptions other than kzerr::Exception pass out of the call unchanged, with the message
// untouched and no translator request.
TEST_F(TranslateCurrentExceptionTest, OtherExceptionsLeaveTheCall) {
    std::string message = "kept";
    try {
        throw std::runtime_error("not a status");
    } catch (...) {
        EXPECT_THROW(expert_.translateCurrentException(&message), std::runtime_error);
    }
    try {
        throw sysapix::InvalidModeException(SYSAPIX_SOURCE_LOCATION());
    } catch (...) {
        EXPECT_THROW(expert_.translateCurrentException(&message), sysapix::InvalidModeException);
    }
    EXPECT_EQ(message, "kept");
    EXPECT_TRUE(requests_.empty());
}

TEST(ExpertImplementationTest, SetLocaleChoosesTheMessageLanguage) {
    // No translator is passed here, unlike the fixture, so only the language choice is observed.
    ExpertImplementation expert(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(expert.language(), 0);
    // Each step starts from the state the previous one left: 1049 after 1036 stays at 1, 0 returns
    // to 0, and 0x40C is 1036 written in hex, so it gives 1 as well.
    const struct {
        uint32_t lcid;
        int32_t language;
    } steps[] = {
        {1036, 1}, {1049, 1}, {0, 0},    {1031, 2}, {3082, 2},  {1041, 3},
        {1042, 4}, {2052, 5}, {1033, 0}, {1028, 5}, {0x40C, 1},
    };
    for (const auto& step : steps) {
        expert.setLocale(step.lcid);
        EXPECT_EQ(expert.language(), step.language) << "after LCID " << step.lcid;
    }
}

// Reverses the name rule: only upper-case "PCI:" and "USB:" names get their first hyphen back as a
// slash, so "USB:x-y-z" becomes "USB:x/y-z"; names already holding a slash, lower-case or other
// prefixes and UUIDs stay as they are.
TEST(ExpertImplementationTest, AnItemNameLeadsBackToItsToken) {
    const struct {
        const char* name;
        const char* token;
    } cases[] = {
        {"PCI:a-b/c", "PCI:a/b/c"},
        {"USB:x-y-z", "USB:x/y-z"},
        {"PCI:a/b", "PCI:a/b"},
        {"pci:a-b", "pci:a-b"},
        {"XYZ:a-b", "XYZ:a-b"},
        {"0c4f5d2e-8a1b-4c3d-9e0f-123456789abc", "0c4f5d2e-8a1b-4c3d-9e0f-123456789abc"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tokenOfItemName(c.name), c.token);
    }
}

// The process's translators: the switch translator of this program records what it is asked.
struct SwitchTranslatorLog {
    std::vector<uint32_t> languages;
    std::vector<std::string> details;
};

// A function-local static is built on first use, so the log exists whenever a translator callback
// runs, whatever the order of static initialization.
SwitchTranslatorLog& switchTranslatorLog() {
    static SwitchTranslatorLog log;
    return log;
}

// Allocates through the caller's allocator with room for the terminator and copies it too; if the
// allocator returns null, null is returned and err stays as the allocator left it.
char* copyText(const std::string& text, kzxlator::TextAllocator allocator, void* ctx,
               kzerr::Status& err) {
    auto* out = static_cast<char*>(allocator(nullptr, text.size() + 1, ctx, &err));
    if (out != nullptr) {
        std::memcpy(out, text.c_str(), text.size() + 1);
    }
    return out;
}

kzxlator::xlator* makeSwitchTranslator(const char*, const char*, kzerr::Status&) {
    // One static record is returned for every request, which is why its first callback does
    // nothing; the code callback logs the language and answers "switch text <code>", the details
    // callback logs the JSON and answers null.
    static kzxlator::xlator record = {
        sizeof(kzxlator::xlator), [](kzxlator::xlator*) {},
        [](kzxlator::xlator*, int32_t code, uint32_t langAde, kzxlator::TextAllocator allocator,
           void* ctx, kzerr::Status& err) -> char* {
            switchTranslatorLog().languages.push_back(langAde);
            return copyText("switch text " + std::to_string(code), allocator, ctx, err);
        },
        [](kzxlator::xlator*, const char* json, uint32_t, const char*, kzxlator::TextAllocator,
           void*, kzerr::Status&) -> char* {
            switchTranslatorLog().details.emplace_back(json);
            return nullptr;
        }};
    return &record;
}

// Registers the factory under the name the translated details carry as their translator.
const kzxlator::XlatorRegistrar kSwitchTranslator("pqlator_kzSwitch", "{}", &makeSwitchTranslator);

TEST(ExpertImplementationTest, TranslatesThroughTheProcessTranslators) {
    // Built without a translator of its own, so translation goes through the translators
    // registered with the process, kSwitchTranslator among them.
    ExpertImplementation expert(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    expert.setLocale(1041);
    // The log is a static that outlives each test, so it is emptied before use.
    switchTranslatorLog() = {};
    std::string message;
    try {
        raise(status(0xBFFA917C));
    } catch (const kzerr::Exception&) {
        EXPECT_EQ(static_cast<uint32_t>(expert.translateCurrentException(&message)), 0x8004038Fu);
    }
    // -1074097796 is 0xBFFA917C read as signed, so the message carries the switch translator's
    // answer for this very status.
    EXPECT_NE(message.find("switch text -1074097796"), std::string::npos) << message;
    ASSERT_FALSE(switchTranslatorLog().languages.empty());
    // Only the low byte is checked: locale 1041 chose language 3, and that is what reaches the
    // translator there.
    EXPECT_EQ(switchTranslatorLog().languages[0] & 0xFF, 3u);
    ASSERT_FALSE(switchTranslatorLog().details.empty());
    EXPECT_NE(switchTranslatorLog().details[0].find("kUsageTypeErrorReportedByInstDriver"),
              std::string::npos);
}

}  // namespace
}  // namespace kzjsonconfig_sae
