/*
 * Checks that a Topology built from channel names lists their indices in the order of the names
 * compared without case.
 */
#include "sass/topology/Topology.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sass {
namespace {

// Digits compare as text, so ch1, ch10, ch2 give the indices 2, 1, 0.
TEST(TopologyTest, ListsTheChannelsInTheCaselessOrderOfTheirNames) {
    const struct {
        const char* name;
        std::vector<std::string> channels;
        std::vector<size_t> order;
    } cases[] = {
        {"None", {}, {}},
        {"DigitsAsText", {"ch2", "ch10", "ch1"}, {2, 1, 0}},
        {"CaseIgnored", {"b", "A", "C", "a1"}, {1, 3, 0, 2}},
        {"FoldedBeyondAscii", {"\xC3\x9F" "b", "ssa", "SSC"}, {1, 0, 2}},
    };
    for (const auto& c : cases) {
        const Topology topology(c.channels);
        EXPECT_EQ(topology.channelsByCaselessName, c.order) << c.name;
    }
}

}  // namespace
}  // namespace sass
