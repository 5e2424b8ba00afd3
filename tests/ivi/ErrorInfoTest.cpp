// Texts handed out under the buffer rule, and the error information of sessions and threads.
#include <set>
#include <string>
#include <thread>

#include "EngineFixture.h"

namespace {

using ivitest::EngineTest;

// The warnings are positive and the errors negative, which decides which status may replace a
// stored one.
constexpr ViStatus kWarning = 0x3FFA0001;
constexpr ViStatus kWarning2 = 0x3FFA0002;
constexpr ViStatus kError = -100;
constexpr ViStatus kError2 = -200;

// Size 0 only asks for the needed size. A short buffer gets size - 1 characters, a NUL and the
// needed size, and a negative size gets the whole text. For "abcdef" the needed size is 7.
TEST_F(EngineTest, TextsFollowTheBufferRule) {
    ASSERT_EQ(VI_SUCCESS, ivistandin_setRawString(vi, IVI_ATTR_DRIVER_SETUP, "abcdef"));
    const struct {
        ViInt32 size;
        ViStatus result;
        const char* buffer;
    } cases[] = {
        {0, 7, "########"},          // size query: nothing written
        {4, 7, "abc"},               // short: cut, needed size
        {6, 7, "abcde"},             // one short of the NUL
        {7, VI_SUCCESS, "abcdef"},   // exact
        {-1, VI_SUCCESS, "abcdef"},  // negative: the whole text
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        // Filled with '#' so that the case which writes nothing still reads back the fill.
        char buffer[9] = "########";
        EXPECT_EQ(c.result,
                  Ivi_GetAttributeViString(vi, VI_NULL, IVI_ATTR_DRIVER_SETUP, 0, c.size, buffer));
        EXPECT_STREQ(c.buffer, buffer);
    }
    EXPECT_EQ(7, Ivi_GetAttributeViString(vi, VI_NULL, IVI_ATTR_DRIVER_SETUP, 0, 0, nullptr));
    // A positive size with a null buffer is a pointer error. Only size 0 allows null.
    EXPECT_EQ(IVISTANDIN_ERROR_NULL_POINTER,
              Ivi_GetAttributeViString(vi, VI_NULL, IVI_ATTR_DRIVER_SETUP, 0, 3, nullptr));
}

struct Info {
    ViStatus primary;
    ViStatus secondary;
    std::string elaboration;
};

// Reads the error through its attributes, which leaves the stored information as it is.
Info readAttributes(ViSession vi) {
    Info info{};
    EXPECT_EQ(VI_SUCCESS,
              Ivi_GetAttributeViInt32(vi, VI_NULL, IVI_ATTR_PRIMARY_ERROR, 0, &info.primary));
    EXPECT_EQ(VI_SUCCESS,
              Ivi_GetAttributeViInt32(vi, VI_NULL, IVI_ATTR_SECONDARY_ERROR, 0, &info.secondary));
    info.elaboration = ivistandin::readText([&](ViInt32 size, ViChar* buffer) {
        return Ivi_GetAttributeViString(vi, VI_NULL, IVI_ATTR_ERROR_ELABORATION, 0, size, buffer);
    });
    return info;
}

// Ivi_GetErrorInfo returns the information and clears it, as the readings after it show.
Info takeErrorInfo(ViSession vi) {
    Info info{};
    char elaboration[IVI_ELABORATION_BUFFER_SIZE] = "";
    EXPECT_EQ(VI_SUCCESS, Ivi_GetErrorInfo(vi, &info.primary, &info.secondary, elaboration));
    info.elaboration = elaboration;
    return info;
}

// Without overwrite a warning replaces nothing stored, and an error replaces a warning but not an
// earlier error. With overwrite, even a warning replaces the stored error.
TEST_F(EngineTest, WithoutOverwriteAnErrorStaysAndReadingTheAttributesDoesNotClear) {
    const struct {
        ViBoolean overwrite;
        ViStatus primary;
        const char* elaboration;
        ViStatus keptPrimary;
        const char* keptElaboration;
    } steps[] = {
        {VI_FALSE, kWarning, "warning", kWarning, "warning"},
        {VI_FALSE, kWarning2, "second warning", kWarning, "warning"},
        {VI_FALSE, kError, "error", kError, "error"},
        {VI_FALSE, kError2, "second error", kError, "error"},
        {VI_FALSE, kWarning2, "late warning", kError, "error"},
        {VI_TRUE, kWarning2, "overwritten", kWarning2, "overwritten"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.elaboration);
        ASSERT_EQ(VI_SUCCESS,
                  Ivi_SetErrorInfo(vi, step.overwrite, step.primary, 7, step.elaboration));
        const Info read = readAttributes(vi);
        EXPECT_EQ(step.keptPrimary, read.primary);
        EXPECT_EQ(step.keptElaboration, read.elaboration);
    }

    // Taking the information gives the overwritten entry with its secondary code of 7, then clears
    // all three fields.
    const Info taken = takeErrorInfo(vi);
    EXPECT_EQ(kWarning2, taken.primary);
    EXPECT_EQ(7, taken.secondary);
    EXPECT_EQ("overwritten", taken.elaboration);
    const Info cleared = readAttributes(vi);
    EXPECT_EQ(VI_SUCCESS, cleared.primary);
    EXPECT_EQ(VI_SUCCESS, cleared.secondary);
    EXPECT_EQ("", cleared.elaboration);
}

// A long elaboration is cut to one less than IVI_ELABORATION_BUFFER_SIZE characters.
TEST_F(EngineTest, ElaborationKeepsWhatItsAttributeHolds) {
    const std::string longText(1500, 'x');
    ASSERT_EQ(VI_SUCCESS, Ivi_SetErrorInfo(vi, VI_FALSE, kError, 0, longText.c_str()));
    EXPECT_EQ(longText.substr(0, IVI_ELABORATION_BUFFER_SIZE - 1), readAttributes(vi).elaboration);
}

// With VI_NULL the information belongs to the calling thread, so the other thread's error never
// reaches the main thread's. The session keeps its own information apart.
TEST_F(EngineTest, ErrorInformationWithoutASessionBelongsToTheThread) {
    ASSERT_EQ(VI_SUCCESS, Ivi_SetErrorInfo(VI_NULL, VI_FALSE, kError, 0, "main thread"));
    Info seenByOther{};
    std::thread other([&] {
        EXPECT_EQ(VI_SUCCESS, Ivi_SetErrorInfo(VI_NULL, VI_FALSE, kError2, 0, "other thread"));
        seenByOther = takeErrorInfo(VI_NULL);
    });
    other.join();
    EXPECT_EQ(kError2, seenByOther.primary);
    EXPECT_EQ("other thread", seenByOther.elaboration);

    // The session's information is separate from the thread's.
    EXPECT_EQ(VI_SUCCESS, readAttributes(vi).primary);
    EXPECT_EQ(kError, readAttributes(VI_NULL).primary);
    EXPECT_EQ("main thread", readAttributes(VI_NULL).elaboration);
    EXPECT_EQ(kError, takeErrorInfo(VI_NULL).primary);
    // The take just above cleared the thread's information, so a second take finds success.
    EXPECT_EQ(VI_SUCCESS, takeErrorInfo(VI_NULL).primary);

    // A null elaboration is accepted, and the clear call empties the thread's information as a
    // take would.
    ASSERT_EQ(VI_SUCCESS, Ivi_SetErrorInfo(VI_NULL, VI_FALSE, kError, 0, nullptr));
    ASSERT_EQ(VI_SUCCESS, Ivi_ClearErrorInfo(VI_NULL));
    EXPECT_EQ(VI_SUCCESS, readAttributes(VI_NULL).primary);
    EXPECT_EQ(IVISTANDIN_ERROR_INVALID_SESSION, Ivi_ClearErrorInfo(vi + 1));
}

// Each parameter position from 1 to 9 maps to its own negative code.
TEST(EngineErrorCodeTest, ParameterPositionsHaveNineDistinctErrorCodes) {
    std::set<ViStatus> codes;
    for (ViInt32 position = 1; position <= 9; ++position) {
        const ViStatus code = Ivi_ParamPositionError(position);
        EXPECT_LT(code, 0);
        codes.insert(code);
    }
    EXPECT_EQ(9u, codes.size());
}

}  // namespace
