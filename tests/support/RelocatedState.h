#pragma once

#include <gtest/gtest.h>

#include <string>

namespace kztest {

// Why the shared state folder (<sharedstatedir>/kz-switch, as the libraries find it) must not be
// touched by this test program: empty when it lies below the program's scratch folder, the one
// that ctest names in KZTEST_SCRATCH_FOLDER for a relocated test; otherwise a message naming the
// folder.
std::string unrelocatedState();

}  // namespace kztest

// The first statement of a fixture's SetUp or of a test that makes, damages or removes shared
// state: fails the test, and ends it, unless that state is relocated below the scratch folder.
#define KZTEST_REQUIRE_RELOCATED_STATE()                                    \
    do {                                                                    \
        const std::string kztestUnrelocated = ::kztest::unrelocatedState(); \
        if (!kztestUnrelocated.empty()) {                                   \
            GTEST_FAIL() << kztestUnrelocated;                              \
        }                                                                   \
    } while (false)
