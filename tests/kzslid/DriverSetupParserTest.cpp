// The DriverSetup parser: extraction of the DriverSetup part, entries and their errors, typed
// getters, and the "Language" entry taken out of an option string.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "kzslid/DriverSetupParser.h"
#include "kzslid/SessionBehaviors.h"
#include "support/OwnedStatus.h"
#include "support/RaisedError.h"

namespace {

using kztest::OwnedStatus;
using kztest::stringUsageEntry;

// kBadOptionValue is the code for malformed or unconvertible input. kSoftwareFault is the code for
// misuse of the parser's own API.
constexpr int32_t kBadOptionValue = static_cast<int32_t>(0xBFFA004Cu);
constexpr int32_t kSoftwareFault = -52003;

// Builds one "elaboration" entry of ordered data. For example, usage kSidlSetupNotParsed gives
// {"type":"elaboration","usage":"kSidlSetupNotParsed"}.
std::string elaborationEntry(const std::string& usage) {
    return R"({"type":"elaboration","usage":")" + usage + R"("})";
}

// Code, translator and ordered data of a status, as the error checks need them.
kztest::RaisedError described(const OwnedStatus& status) {
    // describe takes the code and the JSON details of the status.
    return kztest::describe(status.code, status.json);
}

// A refusal of input must carry this error constant, component and translator, plus exactly the
// given ordered data. context labels any failure with the input that caused it.
void expectBadOptionValue(const OwnedStatus& status, const std::string& orderedData,
                          const std::string& context) {
    const kztest::RaisedError error = described(status);
    EXPECT_EQ(kBadOptionValue, error.code) << context;
    EXPECT_EQ("ivierrors::ERR_BAD_OPTION_VALUE", error.errorConstant) << context;
    EXPECT_EQ("kzswitchHX6", error.component) << context;
    EXPECT_EQ("pqlator_kzSwitch", error.translator) << context;
    EXPECT_EQ(orderedData, error.orderedData) << context;
}

// Misuse, such as a strict parse with no tags or a duplicate tag, is checked only by code,
// constant and translator. Ordered data is not compared.
void expectMisuse(const OwnedStatus& status, const std::string& context) {
    const kztest::RaisedError error = described(status);
    EXPECT_EQ(kSoftwareFault, error.code) << context;
    EXPECT_EQ("kzvolderr_softwareFaultVOLDInternalUseOnly", error.errorConstant) << context;
    EXPECT_EQ("pqlator_kzSwitch", error.translator) << context;
}

// The driver's three tags.
class DriverTags : public ::testing::Test {
protected:
    // One status collects all three registrations and is checked once afterwards.
    void SetUp() override {
        OwnedStatus status;
        for (const char* tag : {"topology", "resourcetype", "language"}) {
            parser.addTag(tag, status);
        }
        ASSERT_EQ(0, status.code);
    }

    // Returns the stored value, or "<absent>" when the tag is registered but was not given. 128
    // bytes is enough for every value these tests store.
    std::string value(const char* tag) {
        OwnedStatus status;
        char buffer[128] = {};
        bool present = true;
        parser.getString(tag, buffer, sizeof buffer, &present, status);
        EXPECT_EQ(0, status.code) << tag;
        return present ? std::string(buffer) : std::string("<absent>");
    }

    kzslid::DriverSetupParser parser;
};

// An expected "<old>" means out was left untouched. The status must still stay 0, since a missing
// DriverSetup part is not an error.
TEST(ExtractDriverSetup, TakesThePartAfterTheKeywordUpToTheNextComma) {
    struct Case {
        const char* optionString;
        const char* expected;
    };
    const Case cases[] = {
        {"Simulate=True,DriverSetup=Topology:6610/1-Wire Octal 16x1 Mux",
         "Topology:6610/1-Wire Octal 16x1 Mux"},
        {"Simulate=True,DriverSetup=Topology:X,RangeCheck=False", "Topology:X"},
        {"driversetup = A:1 , Simulate=False", " A:1 "},  // found caselessly, not trimmed
        {"topology:X", "topology:X"},                      // no "=": a bare DriverSetup text
        {" \t topology:X\r\n", "topology:X"},
        {"DriverSetup=", ""},
        {"Simulate=True", "<old>"},
        {"Simulate=True,DriverSetup", "<old>"},  // no "=" behind the keyword
        {"", "<old>"},
        {" \t\r\n", "<old>"},
        {nullptr, "<old>"},
    };
    // Each case uses a fresh parser and starts out as "<old>". A text with no DriverSetup part
    // therefore shows up as the unchanged "<old>".
    for (const Case& c : cases) {
        kzslid::DriverSetupParser parser;
        OwnedStatus status;
        kzhtl::err::String out("<old>", status);
        parser.extractDriverSetup(c.optionString, out, status);
        EXPECT_EQ(0, status.code);
        EXPECT_STREQ(c.expected, out.c_str())
            << (c.optionString != nullptr ? c.optionString : "(null)");
    }
}

// With status -1 the call writes nothing: out keeps its empty text and the code stays -1.
TEST(ExtractDriverSetup, DoesNothingAfterAnError) {
    kzslid::DriverSetupParser parser;
    OwnedStatus status(-1);
    kzhtl::err::String out;
    parser.extractDriverSetup("Topology:X", out, status);
    EXPECT_STREQ("", out.c_str());
    EXPECT_EQ(-1, status.code);
}

// Blanks around tags and values are trimmed and tags compare caselessly. "Topology : X" is stored
// as X under topology, and the getter's tag is trimmed the same way.
TEST_F(DriverTags, StoresTrimmedValuesUnderTheirTagsIgnoringCase) {
    OwnedStatus status;
    parser.parse("Topology : X ; language:en", status);
    ASSERT_EQ(0, status.code) << status.text();
    EXPECT_EQ("X", value("topology"));
    EXPECT_EQ("en", value(" LANGUAGE\t"));  // a getter's tag is trimmed too
    EXPECT_EQ("<absent>", value("resourcetype"));
}

// A trailing ';', a value containing ':', and an empty, blank or null text all parse without
// error. The value is everything after the first ':', so "6610/a:b" is kept whole.
TEST_F(DriverTags, AcceptsTrailingSemicolonColonsInValuesAndAnEmptyText) {
    const char* texts[] = {"topology:X;", "topology:6610/a:b", "", " \t\r\n", nullptr};
    for (const char* text : texts) {
        kzslid::DriverSetupParser fresh;
        OwnedStatus status;
        fresh.addTag("topology", status);
        fresh.parse(text, status);
        EXPECT_EQ(0, status.code) << (text != nullptr ? text : "(null)") << status.text();
    }
    OwnedStatus status;
    parser.parse("topology:6610/a:b", status);
    EXPECT_EQ("6610/a:b", value("topology"));
}

// An empty value or empty tag gives the error with empty ordered data. A text with no ':' gives
// kSidlSetupNotParsed, and any '=' gives kSidlSetupContainsEqual, so a whole option string is
// refused. A repeated tag names the later spelling, and an unregistered one names the tag as
// written.
TEST_F(DriverTags, RefusesMalformedTexts) {
    struct Case {
        const char* text;
        std::string orderedData;
    };
    const Case cases[] = {
        {"topology:", "[]"},  // missing value: translator only
        {"topology: ;language:en", "[]"},
        {"topology:X;language", "[]"},
        {":X", "[]"},  // empty tag
        {"topology:X; :Y", "[]"},
        {"topology", "[" + elaborationEntry("kSidlSetupNotParsed") + "]"},
        {"Simulate=True,DriverSetup=topology:X",
         "[" + elaborationEntry("kSidlSetupContainsEqual") + "]"},
        {"topology:a=b", "[" + elaborationEntry("kSidlSetupContainsEqual") + "]"},
        {"Topology:X;topology:Y", "[" + stringUsageEntry("kSidlRepeatedTag", "topology") + "]"},
        {"Topology:X;Foo:1", "[" + stringUsageEntry("kSidlInvalidTag", "Foo") + "]"},
    };
    for (const Case& c : cases) {
        kzslid::DriverSetupParser fresh;
        OwnedStatus status;
        fresh.addTag("topology", status);
        fresh.addTag("language", status);
        fresh.parse(c.text, status);
        expectBadOptionValue(status, c.orderedData, c.text);
    }
}

// Entries before the failing one stay stored and those after it do not, so topology holds X but
// language is absent. A later parse adds to the same store, which makes a new topology entry count
// as repeated.
TEST_F(DriverTags, KeepsValuesStoredBeforeAnError) {
    OwnedStatus failed;
    parser.parse("Topology:X;Foo:1;language:en", failed);
    ASSERT_EQ(kBadOptionValue, failed.code);

    OwnedStatus status;
    parser.parse("resourcetype:PXI", status);
    ASSERT_EQ(0, status.code);
    EXPECT_EQ("X", value("topology"));
    EXPECT_EQ("<absent>", value("language"));  // behind the error

    parser.parse("topology:Y", status);  // the stored value counts as given
    expectBadOptionValue(status, "[" + stringUsageEntry("kSidlRepeatedTag", "topology") + "]",
                         "second parse");
}

// Passing false makes the parse lenient, so unregistered tags such as Foo are stored instead of
// refused and can be read under any case. A repeated tag is still refused, naming its later
// spelling "FOO".
TEST_F(DriverTags, LenientParsingAddsUnregisteredTags) {
    OwnedStatus status;
    parser.parse("Topology:X;Foo: 1 ", false, status);
    ASSERT_EQ(0, status.code) << status.text();
    EXPECT_EQ("1", value("FOO"));

    kzslid::DriverSetupParser repeated;
    repeated.parse("Foo:1;FOO:2", false, status);
    expectBadOptionValue(status, "[" + stringUsageEntry("kSidlRepeatedTag", "FOO") + "]",
                         "repeated unregistered tag");
}

// All four misuses give the software-fault code: a strict parse with no tag registered, an empty
// tag, a tag registered twice (compared trimmed and caselessly), and a getter called before any
// parse. Even when refusing, the getter clears present and sets the number to 0.
TEST(DriverSetupParser, RefusesMisuse) {
    kzslid::DriverSetupParser parser;
    {
        OwnedStatus status;
        parser.parse("topology:X", status);  // strict without any tag
        expectMisuse(status, "strict parse without tags");
    }
    {
        OwnedStatus status;
        parser.addTag("", status);
        expectMisuse(status, "empty tag");
    }
    {
        OwnedStatus status;
        parser.addTag("Topology", status);
        parser.addTag(" TOPOLOGY ", status);
        expectMisuse(status, "repeated tag");
    }
    {
        OwnedStatus status;
        bool present = true;
        int32_t number = 7;
        parser.getInt32("topology", &number, &present, status);
        expectMisuse(status, "getter before parsing");
        EXPECT_FALSE(present);
        EXPECT_EQ(0, number);
    }
    // Parsing an empty text succeeds and makes the getters usable. "language" was never registered
    // on this parser, so asking for it is misuse: getString returns 0 and present becomes false.
    OwnedStatus parsed;
    parser.parse("", parsed);
    ASSERT_EQ(0, parsed.code);
    {
        OwnedStatus status;
        bool present = true;
        EXPECT_EQ(0, parser.getString("language", nullptr, 0, &present, status));
        expectMisuse(status, "unregistered tag");
        EXPECT_FALSE(present);
    }
}

// A status that already holds -1 still makes the getters reset their outputs: present becomes
// false, the number becomes 0 and getString returns 0. The code stays -1.
TEST(DriverSetupParser, GettersClearTheirResultsAlsoAfterAnError) {
    kzslid::DriverSetupParser parser;
    OwnedStatus status;
    parser.addTag("v", status);
    parser.parse("v:12", status);
    ASSERT_EQ(0, status.code);

    OwnedStatus failed(-1);
    bool present = true;
    int64_t number = 5;
    parser.getInt64("v", &number, &present, failed);
    EXPECT_FALSE(present);
    EXPECT_EQ(0, number);
    EXPECT_EQ(0, parser.getString("v", nullptr, 0, &present, failed));
    EXPECT_FALSE(present);
    EXPECT_EQ(-1, failed.code);
}

// For "abc", a size of 0, 3 or -1 returns the 4 bytes needed including the NUL and leaves the
// buffer alone. A size of 4 or more copies the text and returns its length, 3.
TEST_F(DriverTags, GetStringFollowsTheBufferRule) {
    OwnedStatus status;
    parser.parse("topology:abc", status);
    ASSERT_EQ(0, status.code);

    struct Case {
        int32_t size;
        int32_t result;
        const char* copied;
    };
    const Case cases[] = {{0, 4, "##"}, {3, 4, "##"}, {-1, 4, "##"}, {4, 3, "abc"}, {9, 3, "abc"}};
    for (const Case& c : cases) {
        char buffer[16] = "##";
        bool present = false;
        EXPECT_EQ(c.result, parser.getString("topology", buffer, c.size, &present, status))
            << c.size;
        EXPECT_TRUE(present);
        EXPECT_STREQ(c.copied, buffer) << c.size;
    }
    bool present = false;
    // A null buffer is a size query: it returns 4 even though the given size would be large
    // enough.
    EXPECT_EQ(4, parser.getString("topology", nullptr, 9, &present, status));  // a size query

    // A tag that is registered but absent from the text returns 0 and sets present to false. The
    // buffer stays unchanged and no error is raised.
    char buffer[16] = "##";
    present = true;
    EXPECT_EQ(0, parser.getString("language", buffer, sizeof buffer, &present, status));
    EXPECT_FALSE(present);  // registered, not mentioned
    EXPECT_STREQ("##", buffer);
    EXPECT_EQ(0, status.code);
}

// A parser holding the single entry "v" with the given value.
class OneValue {
public:
    // The parse is lenient, so "v" need not be registered before it is stored.
    explicit OneValue(const char* value) {
        OwnedStatus status;
        parser_.parse((std::string("v:") + value).c_str(), false, status);
        EXPECT_EQ(0, status.code) << value;
    }
    // These operators expose the inner parser, so ((*parser).*getter) can call a getter through a
    // member pointer.
    kzslid::DriverSetupParser& operator*() { return parser_; }
    kzslid::DriverSetupParser* operator->() { return &parser_; }

private:
    kzslid::DriverSetupParser parser_;
};

// Runs one getter on "v"; on success compares the result, on failure checks the refusal.
template <typename T, typename Getter>
void expectConversion(Getter getter, const char* text, bool accepted, T expected,
                      const char* usage) {
    OneValue parser(text);
    // The status starts with code 1 and details {"earlier":1}. An accepted conversion must leave
    // both as they are, while a refusal must replace them entirely.
    OwnedStatus status(1);  // a warning that a refusal replaces
    status.setJson(R"({"earlier":1})");
    // result starts as the expected value. On refusal the getter must reset it to T(), that is 0
    // or false.
    T result = expected;
    bool present = false;
    ((*parser).*getter)("v", &result, &present, status);
    EXPECT_TRUE(present) << text;
    if (accepted) {
        EXPECT_EQ(1, status.code) << text;
        EXPECT_EQ(expected, result) << text;
        return;
    }
    EXPECT_EQ(T(), result) << text;
    // The ordered data must be one entry holding the usage and the text as given, for example
    // kSidlNotInteger with "+1".
    expectBadOptionValue(status, "[" + stringUsageEntry(usage, text) + "]", text);
    EXPECT_EQ(std::string::npos, std::string(status.text()).find("earlier")) << text;
}

// Each case gives a text, whether it converts, and the value it converts to.
template <typename T>
struct NumberCase {
    const char* text;
    bool accepted;
    T value;
};

// Only decimal digits with an optional '-' are accepted. Leading zeros and "-0" pass, while '+',
// hex, inner blanks, fractions and values outside int32 fail. For int64 the magnitude is capped at
// 2^63-1, so INT64_MIN itself is refused.
TEST(DriverSetupParser, ConvertsSignedIntegers) {
    const NumberCase<int32_t> narrow[] = {
        {"-2147483648", true, INT32_MIN}, {"2147483647", true, INT32_MAX},
        {"007", true, 7},                 {"-0", true, 0},
        {"2147483648", false, 0},         {"-2147483649", false, 0},
        {"+1", false, 0},                 {"1 2", false, 0},
        {"0x10", false, 0},               {"-", false, 0},
        {"--1", false, 0},                {"1.0", false, 0},
    };
    for (const auto& c : narrow) {
        expectConversion<int32_t>(&kzslid::DriverSetupParser::getInt32, c.text, c.accepted,
                                  c.value, "kSidlNotInteger");
    }
    const NumberCase<int64_t> wide[] = {
        {"9223372036854775807", true, INT64_MAX},
        {"-9223372036854775807", true, -INT64_MAX},
        {"-9223372036854775808", false, 0},  // the magnitude is limited to 2^63 - 1
        {"99999999999999999999999", false, 0},
    };
    for (const auto& c : wide) {
        expectConversion<int64_t>(&kzslid::DriverSetupParser::getInt64, c.text, c.accepted,
                                  c.value, "kSidlNotInteger");
    }
}

// Only bare decimal digits up to the type's maximum are accepted. Any sign, even "-0", and
// exponent notation are refused.
TEST(DriverSetupParser, ConvertsUnsignedIntegers) {
    const NumberCase<uint32_t> narrow[] = {
        {"4294967295", true, UINT32_MAX}, {"0", true, 0},      {"4294967296", false, 0},
        {"+1", false, 0},                 {"-1", false, 0},    {"1e3", false, 0},
    };
    for (const auto& c : narrow) {
        expectConversion<uint32_t>(&kzslid::DriverSetupParser::getUInt32, c.text, c.accepted,
                                   c.value, "kSidlNotInteger");
    }
    const NumberCase<uint64_t> wide[] = {
        {"18446744073709551615", true, UINT64_MAX},
        {"18446744073709551616", false, 0},  // digits beyond 64 bits are no integer
        {"-0", false, 0},
    };
    for (const auto& c : wide) {
        expectConversion<uint64_t>(&kzslid::DriverSetupParser::getUInt64, c.text, c.accepted,
                                   c.value, "kSidlNotInteger");
    }
}

// True, false, vi_true and vi_false are accepted in any case, and so are 1 and 0. Anything else is
// refused, including words that merely start with one of them, like VI_TRUEX.
TEST(DriverSetupParser, ConvertsBooleanWordsInAnyCase) {
    const NumberCase<bool> cases[] = {
        {"TRUE", true, true},   {"vi_false", true, false}, {"Vi_True", true, true},
        {"1", true, true},      {"0", true, false},        {"False", true, false},
        {"yes", false, false},  {"2", false, false},       {"VI_TRUEX", false, false},
    };
    for (const auto& c : cases) {
        expectConversion<bool>(&kzslid::DriverSetupParser::getBool, c.text, c.accepted, c.value,
                               "kSidlNotBoolean");
    }
}

// An absent tag gives the default (kAutoCloseSameProcess, kRespectAutoCloseBehavior) with present
// false. Words match caselessly. An unknown word also yields the default, but raises the
// bad-option error carrying the getter's message and the word.
TEST(DriverSetupParser, ReadsBehaviourWordsWithTheirDefaults) {
    using Getter = void (kzslid::DriverSetupParser::*)(const char*, int32_t*, bool*,
                                                        kzerr::Status&);
    struct Case {
        Getter getter;
        const char* text;  // null: tag registered, not given
        int32_t value;
        const char* refusal;  // null: accepted
    };
    const Getter autoClose = &kzslid::DriverSetupParser::getAutoCloseBehavior;
    const Getter coexistence = &kzslid::DriverSetupParser::getCoexistenceBehavior;
    const Case cases[] = {
        {autoClose, nullptr, kzslid::kAutoCloseSameProcess, nullptr},
        {autoClose, "NEVER", kzslid::kAutoCloseNever, nullptr},
        {autoClose, "sameprocess", kzslid::kAutoCloseSameProcess, nullptr},
        {autoClose, "AnyProcess", kzslid::kAutoCloseAnyProcess, nullptr},
        {autoClose, "Sometimes", kzslid::kAutoCloseSameProcess,
         "Invalid value for AutoCloseBehavior"},
        {coexistence, nullptr, kzslid::kRespectAutoCloseBehavior, nullptr},
        {coexistence, "allowsessionoverlapsameprocess", kzslid::kAllowSessionOverlapSameProcess,
         nullptr},
        {coexistence, "RespectAutoCloseBehavior", kzslid::kRespectAutoCloseBehavior, nullptr},
        {coexistence, "Never", kzslid::kRespectAutoCloseBehavior,
         "Invalid value for CoexistenceBehavior"},
    };
    for (const Case& c : cases) {
        kzslid::DriverSetupParser parser;
        OwnedStatus status;
        parser.addTag("behavior", status);
        // The temporary std::string lives until the end of the full expression, so its c_str()
        // stays valid while parse runs.
        parser.parse(c.text != nullptr ? (std::string("behavior:") + c.text).c_str() : "",
                     status);
        ASSERT_EQ(0, status.code);
        int32_t value = -1;
        // present starts as the opposite of its expected value, so the check proves the getter
        // wrote it.
        bool present = c.text == nullptr;
        (parser.*c.getter)("behavior", &value, &present, status);
        const std::string context = c.text != nullptr ? c.text : "(absent)";
        EXPECT_EQ(c.value, value) << context;
        EXPECT_EQ(c.text != nullptr, present) << context;
        if (c.refusal == nullptr) {
            EXPECT_EQ(0, status.code) << context;
        } else {
            expectBadOptionValue(status, "[" + stringUsageEntry(c.refusal, c.text) + "]",
                                 context);
        }
    }
}

// Language must be a whole entry of the DriverSetup part or of a bare text, and it is cut out
// together with its ';'. The rest keeps everything else, even the blank before the following
// entry. With no such entry or an empty value, language is empty and the rest is the whole option
// string; a null string gives two empty texts.
TEST(GetLanguageAndDriverSetup, TakesALanguageEntryOutOfTheOptionString) {
    struct Case {
        const char* optionString;
        const char* language;
        const char* rest;
    };
    const Case cases[] = {
        {"DriverSetup=Language:fr,Simulate=True", "fr", "Simulate=True"},
        {"Simulate=True,DriverSetup=Topology:X;Language:fr", "fr",
         "Simulate=True,DriverSetup=Topology:X;"},
        {"DriverSetup=Language : de ;Topology:X", "de", "DriverSetup=Topology:X"},
        {"DriverSetup=Topology:X; LANGUAGE:ko;ResourceType:PXI", "ko",
         "DriverSetup=Topology:X; ResourceType:PXI"},
        {" language:jp; ", "jp", ""},  // a bare text that is only the entry
        // The entry is found among the entries, not at the first word anywhere.
        {"Resource=MyLanguageBox,DriverSetup=Topology:X;Language:fr", "fr",
         "Resource=MyLanguageBox,DriverSetup=Topology:X;"},
        {"DriverSetup=Topology:NoLanguage;Language:fr", "fr", "DriverSetup=Topology:NoLanguage;"},
        {"DriverSetup=Languages:x; Language:fr;Topology:Y", "fr",
         "DriverSetup=Languages:x; Topology:Y"},
        {"DriverSetup=Topology:X;Language:fr,Simulate=True", "fr",
         "DriverSetup=Topology:X;,Simulate=True"},
        // Not an entry of its own, or no value: the option string stays whole.
        {"Simulate=True,DriverSetup=Topology:MyLanguage:fr", "",
         "Simulate=True,DriverSetup=Topology:MyLanguage:fr"},
        {"DriverSetup=Topology:X;Languages:fr", "", "DriverSetup=Topology:X;Languages:fr"},
        {"DriverSetup=Language:", "", "DriverSetup=Language:"},
        {"Simulate=True", "", "Simulate=True"},
        {nullptr, "", ""},
    };
    for (const Case& c : cases) {
        const std::string context = c.optionString != nullptr ? c.optionString : "(null)";
        kzslid::DriverSetupParser parser;
        OwnedStatus status;
        kzhtl::err::String language("<old>", status);
        kzhtl::err::String rest("<old>", status);
        parser.getLanguageAndDriverSetup(c.optionString, language, &rest, status);
        EXPECT_EQ(0, status.code) << context;
        EXPECT_STREQ(c.language, language.c_str()) << context;
        EXPECT_STREQ(c.rest, rest.c_str()) << context;

        // The buffer form is run on the same input and must produce the same two texts.
        char languageBuffer[16];
        char restBuffer[512];
        parser.getLanguageAndDriverSetup(c.optionString, languageBuffer, restBuffer, status);
        EXPECT_STREQ(c.language, languageBuffer) << context;
        EXPECT_STREQ(c.rest, restBuffer) << context;
    }
}

// The buffer form writes at most 16 bytes of language and 512 of rest, that is 15 and 511
// characters plus a NUL. The bytes behind them must keep their '#'. Because the RangeCheck value
// pushes DriverSetup past byte 511, the rest shown equals the first 511 characters of the option
// string.
TEST(GetLanguageAndDriverSetup, BufferFormCutsToItsFixedSizes) {
    const std::string language(40, 'l');
    const std::string optionString =
        "Simulate=True,RangeCheck=" + std::string(600, 'r') + ",DriverSetup=Language:" + language;
    // Guard bytes behind the 16 and 512 bytes the call may write.
    char languageBuffer[16 + 8];
    char restBuffer[512 + 8];
    std::memset(languageBuffer, '#', sizeof languageBuffer);
    std::memset(restBuffer, '#', sizeof restBuffer);
    kzslid::DriverSetupParser parser;
    OwnedStatus status;
    parser.getLanguageAndDriverSetup(optionString.c_str(), languageBuffer, restBuffer, status);
    EXPECT_EQ(0, status.code);
    EXPECT_EQ(language.substr(0, 15), languageBuffer);
    EXPECT_EQ(optionString.substr(0, 511), restBuffer);
    EXPECT_EQ(std::string(8, '#'), std::string(languageBuffer + 16, 8));
    EXPECT_EQ(std::string(8, '#'), std::string(restBuffer + 512, 8));

    // A null rest buffer is allowed, and only the language is written.
    parser.getLanguageAndDriverSetup("Language:fr", languageBuffer, nullptr, status);
    EXPECT_STREQ("fr", languageBuffer);
}

}  // namespace
