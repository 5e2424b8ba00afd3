// Linked into every test program that makes, damages or removes shared state
// (kz_add_test ... SHARED_STATE): no test of the program runs unless that state is relocated.
#include <gtest/gtest.h>

#include "support/RelocatedState.h"

namespace {

class RelocatedStateGuard : public ::testing::Environment {
public:
    // A fatal failure here keeps GoogleTest from running any test of the program.
    void SetUp() override { KZTEST_REQUIRE_RELOCATED_STATE(); }
};

[[maybe_unused]] ::testing::Environment* const guard =
    ::testing::AddGlobalTestEnvironment(new RelocatedStateGuard);

}  // namespace
