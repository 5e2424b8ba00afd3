// The driver's exports that write an error text into a caller's buffer: every buffer of at least
// one byte ends up holding a terminated text, cut only between two UTF-8 characters, and the
// codes they return stay those of a large buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "kzswitchHX6/DriverLibraryFixture.h"

namespace {

constexpr ViStatus kInvalidSession = static_cast<ViStatus>(0xBFFA1190u);
constexpr ViStatus kInvalidResource = static_cast<ViStatus>(0xBFFA4002u);
constexpr ViStatus kInvalidText = -52027;
constexpr ViInt32 kLarge = 4096;
// An elaboration with characters of 2 and 3 bytes.
constexpr char kElaboration[] = "r\xC3\xA9sum\xC3\xA9 \xE2\x82\xAC\xE2\x82\xAC";

// A name that the process's locale cannot represent.
constexpr char kNonAsciiName[] = "Modul\xC3\xA9 \xE2\x82\xAC";

ViChar* resource(const char* name) {
    return const_cast<ViChar*>(name);
}

// Whether text is a head of whole that ends between two characters.
bool isWholeCharacterHead(const std::string& text, const std::string& whole) {
    return whole.compare(0, text.size(), text) == 0 &&
           (text.size() == whole.size() ||
            (static_cast<unsigned char>(whole[text.size()]) & 0xC0u) != 0x80u);
}

// The sizes worth trying for a text: 1, 2, sizes that end inside each of its first
// multibyte characters, its exact size and a large one.
std::vector<ViInt32> sizesFor(const std::string& whole) {
    std::vector<ViInt32> sizes = {1, 2};
    int found = 0;
    for (size_t at = 0; at < whole.size() && found < 2; ++at) {
        if ((static_cast<unsigned char>(whole[at]) & 0xC0u) == 0xC0u) {
            sizes.push_back(static_cast<ViInt32>(at + 2));  // room for the lead byte alone
            ++found;
        }
    }
    sizes.push_back(static_cast<ViInt32>(whole.size() + 1));
    sizes.push_back(kLarge);
    return sizes;
}

// One call that writes into (size, buffer) and returns a status.
using Writer = std::function<ViStatus(ViInt32 size, ViChar* buffer)>;

struct Written {
    ViStatus result;
    std::string text;
};

// Calls write with a buffer of `size` bytes, filled with '#' and followed by a guard byte.
Written writeInto(const Writer& write, ViInt32 size) {
    std::vector<char> buffer(static_cast<size_t>(size) + 1, '#');
    const ViStatus result = write(size, buffer.data());
    EXPECT_NE(nullptr, std::memchr(buffer.data(), '\0', static_cast<size_t>(size)))
        << "unterminated in " << size << " bytes";
    EXPECT_EQ('#', buffer.back()) << "written past " << size << " bytes";
    buffer.back() = '\0';
    return {result, buffer.data()};
}

// Every size of sizesFor(the text of a large buffer): the same result, a whole-character head.
void checkAllSizes(const Writer& write) {
    const Written whole = writeInto(write, kLarge);
    for (const ViInt32 size : sizesFor(whole.text)) {
        SCOPED_TRACE(testing::Message() << "size " << size);
        const Written written = writeInto(write, size);
        EXPECT_EQ(whole.result, written.result);
        EXPECT_LT(written.text.size(), static_cast<size_t>(size));
        EXPECT_TRUE(isWholeCharacterHead(written.text, whole.text))
            << "\"" << written.text << "\" of \"" << whole.text << "\"";
        if (size > static_cast<ViInt32>(whole.text.size())) {
            EXPECT_EQ(whole.text, written.text);
        }
    }
}

class ErrorTextBuffersTest : public kztest::DriverLibraryTest {};

TEST_F(ErrorTextBuffersTest, GetErrorOfASessionAndOfVI_NULL) {
    const ViSession session = openSimulated();
    for (const ViSession vi : {session, static_cast<ViSession>(VI_NULL)}) {
        SCOPED_TRACE(testing::Message() << "vi " << vi);
        // Recorded again before each read, which clears it.
        const Writer readRecorded = [vi](ViInt32 size, ViChar* buffer) {
            Ivi_SetErrorInfo(vi, VI_TRUE, kInvalidSession, 0, kElaboration);
            ViStatus code = 0;
            const ViStatus result = kzSwitchHX6_GetError(vi, &code, size, buffer);
            EXPECT_EQ(kInvalidSession, code);
            return result;
        };
        const std::string whole = writeInto(readRecorded, kLarge).text;
        EXPECT_NE(std::string::npos, whole.find(kElaboration)) << whole;
        checkAllSizes(readRecorded);

        // Nothing recorded: an empty text in any buffer.
        for (const ViInt32 size : {1, 2, kLarge}) {
            const Written written = writeInto(
                [vi](ViInt32 bytes, ViChar* buffer) {
                    ViStatus code = 7;
                    const ViStatus result = kzSwitchHX6_GetError(vi, &code, bytes, buffer);
                    EXPECT_EQ(0, code);
                    return result;
                },
                size);
            EXPECT_EQ(VI_SUCCESS, written.result);
            EXPECT_EQ("", written.text) << "size " << size;
        }
    }
}

TEST_F(ErrorTextBuffersTest, ErrorMessageOfNoErrorAKnownAndAnUnknownCode) {
    const ViSession session = openSimulated();
    struct Case {
        const char* what;
        ViStatus code;
        std::string expected;  // empty: any text but the fallbacks
    };
    const Case cases[] = {
        {"no error", 0, "No error: the operation succeeded."},
        {"a known code", kInvalidSession, ""},
        {"an unknown code", 0x12345, "Error description not found"},
    };
    for (const ViSession vi : {session, static_cast<ViSession>(VI_NULL)}) {
        for (const Case& item : cases) {
            SCOPED_TRACE(testing::Message() << "vi " << vi << ", " << item.what);
            char buffer[256];
            std::memset(buffer, '#', sizeof buffer);
            EXPECT_EQ(VI_SUCCESS, kzSwitchHX6_error_message(vi, item.code, buffer));
            ASSERT_NE(nullptr, std::memchr(buffer, '\0', sizeof buffer));
            if (!item.expected.empty()) {
                EXPECT_EQ(item.expected, std::string(buffer));
            } else {
                EXPECT_STRNE("", buffer);
                EXPECT_STRNE("Error description not found", buffer);
            }
        }
    }
}

// The codes of the core library's flash and storage maps, such as the torn baseline record
// that ReadResistanceBaselines reports, in error_message and in GetError.
TEST_F(ErrorTextBuffersTest, CoreFlashAndStorageMapCodesAreDescribed) {
    const ViStatus codes[] = {-240000, -240008, -240015, -240022, -240023, -240024, -240025,
                              -240026, -240031, -240035, -240036, -240039, -240044, -240045,
                              240000};
    const std::string tornRecord = "The record in the module's flash is damaged";
    for (const ViStatus code : codes) {
        SCOPED_TRACE(testing::Message() << "code " << code);
        char message[256] = "";
        ASSERT_EQ(VI_SUCCESS, kzSwitchHX6_error_message(VI_NULL, code, message));
        EXPECT_STRNE("", message);
        EXPECT_EQ(std::string::npos, std::string(message).find("not found")) << message;

        Ivi_SetErrorInfo(VI_NULL, VI_TRUE, code, 0, VI_NULL);
        ViStatus read = 0;
        std::vector<char> text(kLarge, '\0');
        ASSERT_EQ(VI_SUCCESS, kzSwitchHX6_GetError(VI_NULL, &read, kLarge, text.data()));
        EXPECT_EQ(code, read);
        EXPECT_EQ(std::string(message), std::string(text.data()));
        if (code == -240044) {
            EXPECT_EQ(0u, std::string(message).rfind(tornRecord, 0)) << message;
        }
    }
}

// A host init or close after an earlier failure whose record nobody read: its text describes
// its own code, never the earlier one, and a failed host close leaves no record behind.
TEST_F(ErrorTextBuffersTest, HostTextsDescribeTheirOwnCallAfterAnUnreadFailure) {
    constexpr ViStatus kNullPointer = static_cast<ViStatus>(0xBFFA0058u);
    struct Case {
        const char* what;
        std::function<void()> earlier;  // fails and leaves its record unread
        std::function<ViStatus(ViInt32, ViChar*)> host;
        ViStatus code;
        const char* foreign;  // a text of the earlier failure only
    };
    const auto failedClose = [] {
        char ignored[256];
        EXPECT_EQ(kInvalidSession, GD_kzSwitchHX6_close(4242, sizeof ignored, ignored));
    };
    const auto failedTopology = [] {
        ViSession vi = 0;
        EXPECT_LT(kzSwitchHX6_InitWithTopology(resource(""), "6610/Nope", VI_TRUE, VI_FALSE, &vi),
                  0);
    };
    const auto failedPlainClose = [] { EXPECT_EQ(kInvalidSession, kzSwitchHX6_close(4242)); };
    const auto hostInit = [](ViInt32 size, ViChar* buffer) {
        ViSession vi = 0;
        return GD_kzSwitchHX6_init(resource(""), VI_FALSE, VI_FALSE, &vi, size, buffer);
    };
    const auto hostInitWithoutTopology = [](ViInt32 size, ViChar* buffer) {
        ViSession vi = 0;
        return GD_kzSwitchHX6_InitWithTopology(resource(""), nullptr, VI_TRUE, VI_FALSE, &vi, size,
                                               buffer);
    };
    const auto hostClose = [](ViInt32 size, ViChar* buffer) {
        return GD_kzSwitchHX6_close(4242, size, buffer);
    };
    const Case cases[] = {
        {"GD close(4242), GD init(\"\")", failedClose, hostInit, kInvalidResource, nullptr},
        {"InitWithTopology(6610/Nope), GD InitWithTopology(NULL)", failedTopology,
         hostInitWithoutTopology, kNullPointer, "6610/Nope"},
        {"InitWithTopology(6610/Nope), GD close(4242)", failedTopology, hostClose,
         kInvalidSession, "6610/Nope"},
        {"close(4242), GD init with options", failedPlainClose,
         [](ViInt32 size, ViChar* buffer) {
             ViSession vi = 0;
             return GD_kzSwitchHX6_InitWithOptions(resource(""), VI_FALSE, VI_FALSE,
                                                   "Simulate=False", &vi, size, buffer);
         },
         kInvalidResource, nullptr},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.what);
        kzSwitchHX6_ClearError(VI_NULL);
        item.earlier();
        // A size query reads the record without clearing it.
        ViStatus earlierCode = 0;
        kzSwitchHX6_GetError(VI_NULL, &earlierCode, 0, nullptr);
        char earlierRecord[1024] = "";
        std::vector<char> text(kLarge, '\0');
        EXPECT_EQ(item.code, item.host(kLarge, text.data()));
        char description[256] = "";
        ASSERT_EQ(VI_SUCCESS, kzSwitchHX6_error_message(VI_NULL, item.code, description));
        ASSERT_STRNE("", description);
        EXPECT_NE(std::string::npos, std::string(text.data()).find(description)) << text.data();
        if (item.foreign != nullptr) {
            EXPECT_EQ(std::string::npos, std::string(text.data()).find(item.foreign))
                << text.data();
        }
        // The engine's session-less record is the earlier call's, or none: the host call's
        // failure left nothing there.
        ViStatus recorded = 7;
        ASSERT_EQ(VI_SUCCESS,
                  kzSwitchHX6_GetError(VI_NULL, &recorded, sizeof earlierRecord, earlierRecord));
        EXPECT_EQ(earlierCode, recorded);
    }
    // A failed host close alone leaves nothing to read.
    kzSwitchHX6_ClearError(VI_NULL);
    failedClose();
    ViStatus recorded = 7;
    char record[256] = "";
    ASSERT_EQ(VI_SUCCESS, kzSwitchHX6_GetError(VI_NULL, &recorded, sizeof record, record));
    EXPECT_EQ(0, recorded) << record;
}

TEST_F(ErrorTextBuffersTest, HostInitsAndCloseThatFail) {
    struct Case {
        const char* what;
        ViStatus code;
        Writer write;
    };
    const Case cases[] = {
        {"GD init", kInvalidResource,
         [](ViInt32 size, ViChar* buffer) {
             ViSession vi = 0;
             return GD_kzSwitchHX6_init(resource(""), VI_FALSE, VI_FALSE, &vi, size, buffer);
         }},
        {"GD init with options", kInvalidResource,
         [](ViInt32 size, ViChar* buffer) {
             ViSession vi = 0;
             return GD_kzSwitchHX6_InitWithOptions(resource(""), VI_FALSE, VI_FALSE,
                                                   "Simulate=False", &vi, size, buffer);
         }},
        {"GD init of a name that is no 7-bit text", kInvalidText,
         [](ViInt32 size, ViChar* buffer) {
             ViSession vi = 0;
             return GD_kzSwitchHX6_init(resource(kNonAsciiName), VI_FALSE, VI_FALSE, &vi, size,
                                        buffer);
         }},
        {"GD init with topology", kInvalidResource,
         [](ViInt32 size, ViChar* buffer) {
             ViSession vi = 0;
             return GD_kzSwitchHX6_InitWithTopology(resource(""), kztest::kMux, VI_FALSE, VI_FALSE,
                                                    &vi, size, buffer);
         }},
        {"GD close", kInvalidSession,
         [this](ViInt32 size, ViChar* buffer) {
             // A close without a driver session fails, and disposes of the engine session.
             const ViSession vi = openSimulated();
             forget(vi);
             kzSwitchHX6_IviClose(vi);
             return GD_kzSwitchHX6_close(vi, size, buffer);
         }},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.what);
        const Written whole = writeInto(item.write, kLarge);
        EXPECT_EQ(item.code, whole.result);
        EXPECT_EQ(std::string::npos, whole.text.find("Error description not found")) << whole.text;
        checkAllSizes(item.write);
        kzSwitchHX6_ClearError(VI_NULL);
    }
}

}  // namespace
