/*
 * Tests ConfigurationData, which keeps two JSON sections, persistent and volatile, each an object
 * keyed by device token, and gives typed access to one token's members through device entries. The
 * tests cover a new document, exact tokens across removal and cloning, deep copies, refusal of
 * repeated and unknown tokens, typed member reads, and the diff of two documents by token.
 */
#include "kzjsonconfig/ConfigurationData.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <boost/optional/optional_io.hpp>

#include "kzjsonconfig/ConfigurationDiff.h"
#include "kzjsonconfig/ConfigurationErrors.h"
#include "kzjsonconfig/ConfigurationFixture.h"
#include "support/RaisedError.h"

namespace {

using kzjsonconfig::ChangeMap;
using kzjsonconfig::ConfigurationData;
using kzjsonconfig::kPersistentStorage;
using kzjsonconfig::kVolatileStorage;
using kztest::addEntry;
using kztest::compact;

// The persisted root carries the persistent section under devices, as the copy test below shows.
TEST(ConfigurationDataTest, ANewDocumentHoldsBothVersionsAndNoDevice) {
    const ConfigurationData data;
    EXPECT_EQ(compact(data.persistedRoot()),
              R"({"version":1,"oldest_compatible_version":1,"devices":{}})");
    EXPECT_EQ(compact(data.section(kVolatileStorage)), "{}");
    EXPECT_EQ(compact(data.section(kPersistentStorage)), "{}");
    EXPECT_TRUE(data.deviceEntries().empty());
}

// Tokens are exact: two tokens that differ in letter case are two devices, each with its own
// sections, also after a removal and in a copy.
TEST(ConfigurationDataTest, EntriesPointAtTheMembersOfTheirExactToken) {
    ConfigurationData data;
    addEntry(data, "PCI:b", R"({"alias":"B"})", R"({"is_present":true})");
    addEntry(data, "PCI:A", R"({"alias":"upper"})", R"({"is_present":false})");
    addEntry(data, "PCI:a", R"({"alias":"lower"})", R"({"is_present":true})");

    // Removing PCI:A takes its member out of both sections, and PCI:b and PCI:a keep their order.
    data.removeDeviceEntry("PCI:A");
    EXPECT_EQ(data.findDeviceEntry("PCI:A"), nullptr);
    EXPECT_EQ(compact(data.section(kPersistentStorage)),
              R"({"PCI:b":{"alias":"B"},"PCI:a":{"alias":"lower"}})");
    EXPECT_EQ(compact(data.section(kVolatileStorage)),
              R"({"PCI:b":{"is_present":true},"PCI:a":{"is_present":true}})");

    addEntry(data, "PCI:A", R"({"alias":"upper"})", R"({"is_present":false})");
    // The sections keep insertion order, but deviceEntries lists tokens in byte order: A (0x41)
    // before a (0x61) before b.
    const auto copy = data.clone();
    std::vector<std::string> tokens;
    for (const auto& entry : copy->deviceEntries()) {
        tokens.push_back(entry.first);
        // Each entry of the copy compares equal by value with the source's entry under the same
        // token.
        EXPECT_EQ(*entry.second, *data.getDeviceEntry(entry.first.c_str()));
    }
    EXPECT_EQ(tokens, (std::vector<std::string>{"PCI:A", "PCI:a", "PCI:b"}));
    EXPECT_EQ(copy->getDeviceEntry("PCI:a")->getString("alias", kPersistentStorage), "lower");
    EXPECT_FALSE(copy->getDeviceEntry("PCI:A")->getBool("is_present", kVolatileStorage));
}

TEST(ConfigurationDataTest, ACopyIsIndependentOfItsSource) {
    ConfigurationData data;
    addEntry(data, "t", R"({"alias":"x"})", "{}");
    const auto copy = data.clone();
    // Removing from and adding to the copy change neither the source's root nor its entry lookups.
    copy->removeDeviceEntry("t");
    addEntry(*copy, "u", "{}", "{}");
    EXPECT_EQ(compact(data.persistedRoot()),
              R"({"version":1,"oldest_compatible_version":1,"devices":{"t":{"alias":"x"}}})");
    EXPECT_NE(data.findDeviceEntry("t"), nullptr);
    EXPECT_EQ(data.findDeviceEntry("u"), nullptr);
}

TEST(ConfigurationDataTest, UnknownAndRepeatedTokensAreRefused) {
    ConfigurationData data;
    addEntry(data, "PCI:1", R"({"alias":"kept"})", "{}");

    // A repeated token raises -52013 with the token in the details and leaves the stored entry as
    // it was.
    auto error = kztest::raisedBy([&] { addEntry(data, "PCI:1", "{}", "{}"); });
    EXPECT_EQ(error.code, -52013);
    EXPECT_EQ(error.errorConstant, "kzvolderr_objectNameCollision");
    EXPECT_EQ(error.component, "kzswitch_sae");
    EXPECT_EQ(error.orderedData, "[" + kztest::stringUsageEntry("kUsageTypeToken", "PCI:1") + "]");
    EXPECT_EQ(compact(data.section(kPersistentStorage)), R"({"PCI:1":{"alias":"kept"}})");

    const std::string notFound =
        "[" + kztest::stringUsageEntry("kUsageTypeToken", "pci:1") + "]";
    // pci:1 differs from the stored PCI:1 only in letter case, and all three calls treat it as
    // unknown.
    const std::vector<std::function<void()>> calls = {
        [&] { data.removeDeviceEntry("pci:1"); },
        [&] { data.getDeviceEntry("pci:1"); },
        [&] { static_cast<const ConfigurationData&>(data).getDeviceEntry("pci:1"); },
    };
    for (const auto& call : calls) {
        error = kztest::raisedBy(call);
        EXPECT_EQ(error.code, -1074097793);
        EXPECT_EQ(error.errorConstant, "kzpql::kErrorDeviceEntryNotFound");
        EXPECT_EQ(error.translator, "pqlator_kzSwitch");
        EXPECT_EQ(error.orderedData, notFound);
    }
    EXPECT_EQ(data.deviceEntries().size(), 1u);
}

TEST(ConfigurationDataTest, EntryMembersAreTypedAndMustExist) {
    ConfigurationData data;
    addEntry(data, "t", R"({"alias":"A","simulated":true,"n":1})", R"({"is_present":false})");
    const kzjsonconfig::DeviceEntry& entry = *data.getDeviceEntry("t");
    // Member names inside an entry match ignoring letter case: ALIAS finds alias, unlike tokens.
    EXPECT_EQ(entry.getString("ALIAS", kPersistentStorage), "A");
    EXPECT_TRUE(entry.getBool("simulated", kPersistentStorage));
    EXPECT_EQ(entry.getOptionalBool("is_present", kVolatileStorage), boost::optional<bool>(false));
    EXPECT_EQ(entry.getOptionalBool("missing", kVolatileStorage), boost::none);

    // A required member that is missing raises -52006, and one of the wrong type raises -52004.
    // The optional read gives none only when the member is missing and still fails on a wrong
    // type.
    EXPECT_EQ(kztest::raisedBy([&] { entry.getString("missing", kPersistentStorage); }).code,
              -52006);
    EXPECT_EQ(kztest::raisedBy([&] { entry.getString("n", kPersistentStorage); }).code, -52004);
    EXPECT_EQ(kztest::raisedBy([&] { entry.getBool("alias", kPersistentStorage); }).code, -52004);
    EXPECT_EQ(kztest::raisedBy([&] { entry.getOptionalBool("n", kPersistentStorage); }).code,
              -52004);
}

TEST(ConfigurationDataTest, DiffListsAddedRemovedAndChangedTokensInOrder) {
    ConfigurationData older;
    addEntry(older, "same", R"({"alias":"s"})", R"({"is_present":true})");
    addEntry(older, "gone2", "{}", "{}");
    addEntry(older, "gone1", "{}", "{}");
    addEntry(older, "persisted", R"({"alias":"p"})", "{}");
    addEntry(older, "present", "{}", R"({"is_present":true})");
    addEntry(older, "reordered", R"({"a":1,"b":2})", "{}");

    ConfigurationData newer;
    addEntry(newer, "new2", "{}", "{}");
    addEntry(newer, "reordered", R"({"b":2,"a":1})", "{}");
    addEntry(newer, "present", "{}", R"({"is_present":false})");
    addEntry(newer, "persisted", R"({"alias":"q"})", "{}");
    addEntry(newer, "same", R"({"alias":"s"})", R"({"is_present":true})");
    addEntry(newer, "new1", "{}", "{}");

    // Each kind lists its tokens sorted. A token counts as changed when either section differs,
    // and a new member order alone counts ("reordered"), so the comparison is not by content only.
    // Unchanged tokens appear under no kind.
    const ChangeMap expected = {
        {kzjsonconfig::kDeviceAdded, {"new1", "new2"}},
        {kzjsonconfig::kDeviceRemoved, {"gone1", "gone2"}},
        {kzjsonconfig::kDeviceChanged, {"persisted", "present", "reordered"}},
    };
    EXPECT_EQ(kzjsonconfig::diff(older, newer), expected);
    // No change gives an empty map, with no keys even for empty kinds.
    EXPECT_TRUE(kzjsonconfig::diff(newer, newer).empty());
    EXPECT_EQ(kzjsonconfig::diff(ConfigurationData(), older),
              (ChangeMap{{kzjsonconfig::kDeviceAdded,
                          {"gone1", "gone2", "persisted", "present", "reordered", "same"}}}));
}

}  // namespace
