/*
 * Checks that nameLengthForRequest passes a length that fits in 32 bits through unchanged, and
 * returns 0 with kNameTooLong for one past UINT32_MAX.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "kzRegiTools/StatusCodes.h"
#include "kzRegiTools/utils.h"

namespace {

using nKZVOLDS100::tStatus;

TEST(NameLengthTest, LengthsThatDoNotFit32BitsAreRefused) {
    tStatus fits;
    tStatus tooLong;

    EXPECT_EQ(kzregitools::nameLengthForRequest(UINT32_MAX, fits), UINT32_MAX);
    EXPECT_EQ(kzregitools::nameLengthForRequest(uint64_t{UINT32_MAX} + 1, tooLong), 0u);

    EXPECT_EQ(fits.code, 0);
    EXPECT_EQ(tooLong.code, kzregitools::kNameTooLong);
}

}  // namespace
