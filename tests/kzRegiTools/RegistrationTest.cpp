/*
 * Tests Registration::checkVersion against a table of registered and requested versions, how it
 * treats a status that already holds an error or a warning, and that its lock can be taken twice
 * in a row. Each registration is built from a versioned flag, the object's version and the oldest
 * compatible version.
 */
#include "kzRegiTools/Registration.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "kzRegiTools/StatusCodes.h"

namespace {

using kzregitools::RegisteredVersions;
using kzregitools::Registration;
using kzregitools::Version;
using nKZVOLDS100::tStatus;

// Fails the current test unless the status is 0; an empty text parses to the null version, which
// the table uses for a request with no version.
Version parsed(const char* text) {
    tStatus status;
    Version version;
    Version::parse(version, text, status);
    EXPECT_EQ(status.code, 0) << text;
    return version;
}

struct CheckCase {
    bool versioned;
    const char* version;
    const char* oldestCompatible;
    const char* requested;  // "" for no version
    int64_t code;
};

// Lets GoogleTest name a failing case by its registered version and the requested text.
void PrintTo(const CheckCase& check, std::ostream* out) {
    *out << (check.versioned ? check.version : "unversioned") << " asked for '" << check.requested
         << "'";
}

class CheckVersionTest : public testing::TestWithParam<CheckCase> {};

// The constructor's status must stay 0, so the code checked at the end comes only from
// checkVersion.
TEST_P(CheckVersionTest, TheFirstMatchingRuleDecides) {
    const CheckCase& check = GetParam();
    tStatus status;
    const Registration registration(
        RegisteredVersions{check.versioned, parsed(check.version), parsed(check.oldestCompatible)},
        status);
    ASSERT_EQ(status.code, 0);

    registration.checkVersion(parsed(check.requested), status);

    EXPECT_EQ(status.code, check.code);
}

// The cases follow the rules in order: no version on either side passes, a versioned object needs
// a version, an unversioned one refuses any, a request below the oldest compatible is
// incompatible, anything from the oldest up to the object's version passes, and anything above it
// is newer than the object.
INSTANTIATE_TEST_SUITE_P(
    Rules, CheckVersionTest,
    testing::Values(
        CheckCase{false, "", "", "", 0},
        CheckCase{true, "1.0.0d1", "1.0.0d1", "", kzregitools::kVersionRequired},
        CheckCase{false, "", "", "1.0.0d1", kzregitools::kVersionNotRegistered},
        CheckCase{true, "2.0.0d3", "1.0.0d1", "1.0.0d0", kzregitools::kVersionIncompatible},
        CheckCase{true, "2.0.0d3", "1.0.0d1", "1.0.0d1", 0},
        CheckCase{true, "2.0.0d3", "1.0.0d1", "1.9.15f16383", 0},
        CheckCase{true, "2.0.0d3", "1.0.0d1", "2.0.0d3", 0},
        CheckCase{true, "2.0.0d3", "1.0.0d1", "2.0.0a0", kzregitools::kVersionNewerThanObject},
        // The extended build orders versions whose packed words are equal.
        CheckCase{true, "2.0.0d16384", "1.0.0d1", "2.0.0d16385",
                  kzregitools::kVersionNewerThanObject},
        // Older than the oldest and newer than the object: the older rule comes
        // first.
        CheckCase{true, "1.0.0d1", "3.0.0d1", "2.0.0d1", kzregitools::kVersionIncompatible}));

// A negative code is an error that checkVersion keeps, though this unversioned registration would
// otherwise report kVersionNotRegistered.
TEST(RegistrationTest, AStatusHoldingAnErrorIsLeftAlone) {
    tStatus status;
    const Registration registration(RegisteredVersions{}, status);
    status.code = -7;

    registration.checkVersion(parsed("1.0.0d1"), status);

    EXPECT_EQ(status.code, -7);
}

// A positive code counts only as a warning, so the not-registered error replaces it.
TEST(RegistrationTest, AWarningGivesWayToAnError) {
    tStatus status;
    const Registration registration(RegisteredVersions{}, status);
    status.code = 5;

    registration.checkVersion(parsed("1.0.0d1"), status);

    EXPECT_EQ(status.code, kzregitools::kVersionNotRegistered);
}

// Taking the lock a second time before unlocking would block a lock that is not recursive; each
// lock is matched by an unlock.
TEST(RegistrationTest, OffersARecursiveLock) {
    tStatus status;
    Registration registration(RegisteredVersions{}, status);

    ASSERT_TRUE(registration.lock().created());
    registration.lock().lock();
    registration.lock().lock();
    registration.lock().unlock();
    registration.lock().unlock();
    EXPECT_EQ(status.code, 0);
}

}  // namespace
