/*
 * Checks the CRC-32 against the check value of the digits 1 to 9 and empty data against 0. A null
 * pointer, or a status that has already failed, gives all ones, and the null pointer sets no
 * error.
 */
#include "storageMap/CRC32Checksum.h"

#include <gtest/gtest.h>

namespace {

using nKZVOLDS100::tStatus;

TEST(CRC32ChecksumTest, TheCheckValueOfTheNineDigits) {
    storagemap::CRC32Checksum crc;
    tStatus status;

    EXPECT_EQ(crc.compute("123456789", 9, status), 0xCBF43926u);
    EXPECT_EQ(crc.compute("", 0, status), 0u);
    EXPECT_EQ(status.code, 0);
}

TEST(CRC32ChecksumTest, NoDataOrAnEarlierErrorGivesAllOnes) {
    storagemap::CRC32Checksum crc;
    tStatus status;
    tStatus failed;
    failed.set(-1, "test", "test", 1);

    EXPECT_EQ(crc.compute(nullptr, 9, status), 0xFFFFFFFFu);
    EXPECT_EQ(crc.compute("123456789", 9, failed), 0xFFFFFFFFu);
    EXPECT_EQ(status.code, 0);
}

}  // namespace
