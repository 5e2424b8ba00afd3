// The slot that keeps one object between operations.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sass/utility/SpareSlot.h"

namespace {

using sass::SpareLoan;
using sass::SpareSlot;

TEST(SpareSlotTest, AnObjectGivenBackIsTakenNextAndASecondTakerGetsItsOwn) {
    SpareSlot<std::vector<int>> slot;
    std::unique_ptr<std::vector<int>> first = slot.take();
    first->assign(100, 7);
    const std::vector<int>* kept = first.get();
    slot.giveBack(std::move(first));

    std::unique_ptr<std::vector<int>> again = slot.take();
    EXPECT_EQ(kept, again.get());
    EXPECT_EQ(100u, again->size());
    // The slot is empty while its object is out.
    std::unique_ptr<std::vector<int>> other = slot.take();
    ASSERT_NE(nullptr, other);
    EXPECT_NE(again.get(), other.get());
    EXPECT_TRUE(other->empty());

    // Giving back into a full slot frees the one it held (LeakSanitizer sees any loss).
    slot.giveBack(std::move(again));
    slot.giveBack(std::move(other));
    slot.giveBack(nullptr);
    EXPECT_TRUE(slot.take()->empty());
}

TEST(SpareSlotTest, ALoanGivesItsObjectBackAtTheEndOfItsScope) {
    SpareSlot<std::vector<int>> slot;
    const std::vector<int>* lent = nullptr;
    {
        const SpareLoan<std::vector<int>> loan(slot);
        loan->push_back(1);
        lent = &*loan;
    }
    const SpareLoan<std::vector<int>> next(slot);
    EXPECT_EQ(lent, &*next);
    EXPECT_EQ(1u, next->size());
}

}  // namespace
