/*
 * Checks errnoToStatus against a table written in Linux x86-64 errno numbers. The errnos the table
 * names map to their listed codes. Every other errno from 0 to 130, and every value above or below
 * that range, gives -52008. A last check confirms that the host's symbolic errno constants use the
 * numbers the table assumes.
 */
#include "kzvold/ErrnoStatus.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>

namespace {

using kzhx6::nKZVOLD000::errnoToStatus;

// Every errno the table names, with the Linux x86-64 numbers spelled out.
const std::map<int, int32_t> kNamed = {
    {0, 0},        {1, -52026},   {13, -52026},  {30, -52026},  {2, -52006},   {3, -52006},
    {6, -52006},   {9, -52006},   {19, -52006},  {4, -52025},   {104, -52025}, {5, -52024},
    {32, -52024},  {74, -52024},  {12, -52000},  {23, -52000},  {24, -52000},  {16, -52031},
    {17, -52013},  {98, -52013},  {22, -52005},  {25, -52002},  {95, -52002},  {28, -52012},
    {75, -52012},  {35, -52015},  {37, -52015},  {43, -52020},  {103, -52023}, {105, -52019},
    {110, -52007}, {114, -52011}, {115, -52011}, {130, -52014},
};

// Each named errno must give exactly its listed code; 0 maps to 0.
TEST(ErrnoStatusTest, NamedErrnosGiveTheirCodes) {
    for (const auto& [error, code] : kNamed) {
        EXPECT_EQ(errnoToStatus(error), code) << "errno " << error;
    }
}

// The named numbers stop at 130, so every unnamed errno up to 130 must fall through to -52008.
TEST(ErrnoStatusTest, EveryOtherErrnoOfTheTableIsAnOsFault) {
    for (int error = 0; error <= 130; ++error) {
        if (kNamed.count(error) == 0) {
            EXPECT_EQ(errnoToStatus(error), -52008) << "errno " << error;
        }
    }
}

// Values past the table, a very large value and a negative value must also give -52008.
TEST(ErrnoStatusTest, ErrnosBeyondTheTableAreOsFaults) {
    for (const int error : {131, 132, 4095, 1 << 30, -1}) {
        EXPECT_EQ(errnoToStatus(error), -52008) << "errno " << error;
    }
}

// If the host's numbering differed from the table's, these symbolic constants would map to the
// wrong codes.
TEST(ErrnoStatusTest, TheHostNumbersTheTableNamesAgree) {
    // The table is written in Linux x86-64 numbers; this build must use the same.
    EXPECT_EQ(errnoToStatus(EINTR), -52025);
    EXPECT_EQ(errnoToStatus(ENOTTY), -52002);
    EXPECT_EQ(errnoToStatus(ENOTSUP), -52002);
    EXPECT_EQ(errnoToStatus(ECONNRESET), -52025);
    EXPECT_EQ(errnoToStatus(EOWNERDEAD), -52014);
    EXPECT_EQ(errnoToStatus(ENOBUFS), -52019);
}

}  // namespace
