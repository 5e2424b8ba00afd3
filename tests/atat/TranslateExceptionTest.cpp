/*
 * Checks how translateException turns the exception being handled into a status. Each case throws
 * from a lambda inside the translate helper, which catches everything and calls translateException
 * with an error policy type. With the default PlatformErrors policy, std::bad_alloc becomes -52000
 * and other standard exceptions become -52003, with their what() text recorded. An error raised
 * through ErrorBuilder keeps its own code and details. A status that already holds an error is
 * left alone, a warning is replaced, and a non-standard exception is not turned into a status.
 */
#include "atat/TranslateException.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string>

#include "errors/ErrorDetails.h"
#include "support/OwnedStatus.h"
#include "support/RaisedError.h"

namespace atat {
namespace {

// A status released at the end of the test.
using kztest::OwnedStatus;

// Throws from the call and translates what it threw.
template <typename Errors = PlatformErrors>
void translate(const std::function<void()>& call, kzerr::Status& status) {
    // translateException works on the exception currently being handled, so it has to be called
    // inside the catch block; catch (...) also lets the cases throw types that are not standard
    // exceptions.
    try {
        call();
    } catch (...) {
        translateException<Errors>(status);
    }
}

// Pulls one named string member out of the status text through the support helper, so each check
// compares a single member instead of the whole text.
std::string member(const kzerr::Status& status, const char* name) {
    return kztest::stringMember(status.text(), name);
}

// The codes a session uses for the same translation.
struct SessionErrors {
    // A second error policy: passed as the template argument, its two constants take the place of
    // the default policy's -52000 and -52003, as OtherPoliciesBringTheirOwnCodes expects.
    static constexpr int32_t outOfMemoryError = static_cast<int32_t>(0xBFFA0056u);
    static constexpr int32_t internalSoftwareError = static_cast<int32_t>(0xBFFA4019u);
};

struct StandardCase {
    const char* name;
    std::function<void()> thrower;
    int32_t code;
    const char* constant;
    std::string what;
};

std::ostream& operator<<(std::ostream& out, const StandardCase& c) {
    return out << c.name;
}

class TranslateStandardExceptionTest : public testing::TestWithParam<StandardCase> {};

TEST_P(TranslateStandardExceptionTest, RecordsTheCodeAndTheText) {
    const StandardCase& c = GetParam();
    OwnedStatus status;
    translate(c.thrower, status);
    EXPECT_EQ(status.code, c.code);
    EXPECT_EQ(member(status, "error_constant"), c.constant);
    EXPECT_EQ(member(status, "file"), "atat/translateException/translateException");
    EXPECT_EQ(member(status, "component"), "kzhx6");
    EXPECT_EQ(member(status, "std_exception_what"), c.what);
}

// For bad_alloc the expected text is taken from the library's own what(), so the case does not
// depend on its wording. The name field becomes the test name, e.g. OutOfMemory.
INSTANTIATE_TEST_SUITE_P(
    Cases, TranslateStandardExceptionTest,
    testing::Values(StandardCase{"OutOfMemory", [] { throw std::bad_alloc(); }, -52000,
                                 "Errors::outOfMemoryError", std::bad_alloc().what()},
                    StandardCase{"Other", [] { throw std::runtime_error("no \"device\""); }, -52003,
                                 "Errors::internalSoftwareError", "no \"device\""}),
    [](const testing::TestParamInfo<StandardCase>& info) { return info.param.name; });

TEST(TranslateExceptionTest, KeepsTheCodeAndDetailsOfAnOwnException) {
    OwnedStatus status;
    translate(
        [] {
            kzerr::ErrorBuilder error(static_cast<int32_t>(0xBFFA0012u),
                                      KZ_ERROR_LOCATION("errorAttributeNotFound"));
            error.data().addComment("x");
            error.raise();
        },
        status);
    EXPECT_EQ(status.code, static_cast<int32_t>(0xBFFA0012u));
    // The error constant comes from the name given to KZ_ERROR_LOCATION, not from the
    // standard-exception path, and the translator member is kept as well.
    EXPECT_EQ(member(status, "error_constant"), "errorAttributeNotFound");
    EXPECT_EQ(member(status, "translator"), "pqlator_kzSwitch");
}

TEST(TranslateExceptionTest, AStatusHoldingAnErrorKeepsIt) {
    OwnedStatus status;
    // A negative code is an error that is already recorded; the later translation must leave both
    // the code and the full text unchanged.
    status.setError(-7, KZ_ERROR_LOCATION("first"));
    const std::string before = status.text();
    translate([] { throw std::logic_error("second"); }, status);
    EXPECT_EQ(status.code, -7);
    EXPECT_EQ(status.text(), before);
}

TEST(TranslateExceptionTest, AnErrorReplacesAWarning) {
    OwnedStatus status;
    // A positive code is only a warning, so the translated exception overwrites it with -52003 and
    // its what() text.
    status.setCode(5);
    translate([] { throw std::logic_error("late"); }, status);
    EXPECT_EQ(status.code, -52003);
    EXPECT_EQ(member(status, "std_exception_what"), "late");
}

TEST(TranslateExceptionTest, OtherPoliciesBringTheirOwnCodes) {
    OwnedStatus memory;
    translate<SessionErrors>([] { throw std::bad_alloc(); }, memory);
    EXPECT_EQ(memory.code, static_cast<int32_t>(0xBFFA0056u));
    OwnedStatus other;
    translate<SessionErrors>([] { throw std::out_of_range("x"); }, other);
    EXPECT_EQ(other.code, static_cast<int32_t>(0xBFFA4019u));
}

TEST(TranslateExceptionTest, ForeignExceptionsPassThrough) {
    OwnedStatus status;
    // An int is not a standard exception, so it leaves translate uncaught and the status keeps its
    // initial 0.
    EXPECT_THROW(translate([] { throw 42; }, status), int);
    EXPECT_EQ(status.code, 0);
}

}  // namespace
}  // namespace atat
