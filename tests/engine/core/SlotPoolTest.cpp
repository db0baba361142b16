// The slot pool behind every handle of the engine: ids of removed values read as stale, also after the
// slot has been given out again, and a free slot holds nothing of its old value.
#include "engine/core/SlotPool.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct Id {
    uint32_t index = 0;
    uint32_t generation = 0;
};

TEST(SlotPool, AStaleIdNeverReachesTheSlotsNextValue) {
    eng::SlotPool<std::shared_ptr<int>, Id> pool;
    auto held = std::make_shared<int>(1);
    const Id first = pool.add(held);
    const Id other = pool.add(std::make_shared<int>(2));
    ASSERT_NE(first.generation, 0u);
    EXPECT_EQ(*pool.get(first)->get(), 1);
    EXPECT_EQ(pool.size(), 2u);

    std::shared_ptr<int> removed;
    EXPECT_TRUE(pool.remove(first, &removed));
    EXPECT_EQ(removed, held) << "the value goes back to the caller";
    EXPECT_EQ(held.use_count(), 2) << "the slot keeps no copy";
    EXPECT_EQ(pool.get(first), nullptr);
    EXPECT_FALSE(pool.remove(first)) << "a second remove of a stale id does nothing";

    const Id next = pool.add(std::make_shared<int>(3));
    ASSERT_EQ(next.index, first.index) << "the freed slot is given out again";
    EXPECT_NE(next.generation, first.generation);
    EXPECT_EQ(pool.get(first), nullptr);
    EXPECT_FALSE(pool.remove(first));
    EXPECT_EQ(*pool.get(next)->get(), 3) << "and the stale remove left the new value alone";
    EXPECT_EQ(*pool.get(other)->get(), 2);
    EXPECT_EQ(pool.get(Id{}), nullptr) << "the empty id";
    EXPECT_EQ(pool.get(Id{99, 1}), nullptr) << "an index past the end";

    std::vector<int> seen;
    pool.remove(other);
    pool.forEach([&](const std::shared_ptr<int>& v) { seen.push_back(*v); });
    EXPECT_EQ(seen, std::vector<int>{3});
    EXPECT_EQ(pool.size(), 1u);
    EXPECT_EQ(pool.slotCount(), 2u);
    EXPECT_FALSE(pool.alive(other.index));
    EXPECT_EQ(pool.at(other.index), nullptr) << "a free slot holds T{}";
}

}  // namespace
