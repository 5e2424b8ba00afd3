/*
 * Checks cJSONHolder's ownership rules. A holder cannot be copied, and `release` hands the tree
 * out while leaving the holder null. `fromText` and `reset` replace the held tree, and a failed
 * `fromText` leaves the holder empty. A move leaves the source holder empty.
 */
#include "kzjsonlh/cJSONHolder.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <utility>

#include "errors/Exception.h"
#include "kzjsonlh/JsonDocument.h"

// Trees that a holder fails to delete, or deletes twice, show up under the sanitizer build.
namespace kzjsonlh {
namespace {

static_assert(!std::is_copy_constructible_v<cJSONHolder>, "a holder is not copyable");
static_assert(!std::is_copy_assignable_v<cJSONHolder>, "a holder is not copyable");

TEST(cJSONHolderTest, ReleaseHandsOverTheTree) {
    cJSON* tree = nullptr;
    {
        cJSONHolder holder(parse(R"({"a":1})"));
        tree = holder.get();
        EXPECT_EQ(holder.release(), tree);
        EXPECT_EQ(holder.get(), nullptr);
    }
    EXPECT_EQ(printUnformatted(tree), R"({"a":1})");
    // After `release` the holder no longer deletes the tree, so the test must delete it itself.
    cJSON_Delete(tree);
}

TEST(cJSONHolderTest, FromTextReplacesTheHeldTree) {
    cJSONHolder holder(parse("[1]"));
    holder.fromText(R"({"b":[true]})");
    ASSERT_NE(holder.get(), nullptr);
    EXPECT_EQ(printUnformatted(holder.get()), R"({"b":[true]})");
}

TEST(cJSONHolderTest, FromTextThatDoesNotParseLeavesTheHolderEmpty) {
    cJSONHolder holder(parse("[1]"));
    EXPECT_THROW(holder.fromText("[1"), kzerr::Exception);
    // The failed parse leaves null rather than the earlier `[1]` tree.
    EXPECT_EQ(holder.get(), nullptr);
}

TEST(cJSONHolderTest, ResetAndMoveKeepOneOwner) {
    cJSONHolder first(parse("[1]"));
    first.reset(parse("[2]"));
    EXPECT_EQ(printUnformatted(first.get()), "[2]");

    cJSONHolder second(std::move(first));
    EXPECT_EQ(first.get(), nullptr);  // NOLINT(bugprone-use-after-move): moved-from is empty
    EXPECT_EQ(printUnformatted(second.get()), "[2]");
    second.reset();
    EXPECT_EQ(second.get(), nullptr);
}

}  // namespace
}  // namespace kzjsonlh
