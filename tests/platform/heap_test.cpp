// The far heap and its limit.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/platform.h"

namespace {

TEST(FarHeap, LimitCountsEveryBlockHandedOut) {
    platform::headless::boot("farmem 1000");
    void* a = platform::farAlloc(600);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(platform::farAlloc(401), nullptr);
    void* b = platform::farAlloc(400);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(platform::headless::farHeapInUse(), 1000u);
    platform::farFree(a);
    EXPECT_EQ(platform::headless::farHeapInUse(), 400u);
    void* c = platform::farAlloc(600);
    EXPECT_NE(c, nullptr);
    platform::farFree(b);
    platform::farFree(c);
    EXPECT_EQ(platform::headless::farHeapInUse(), 0u);
}

TEST(FarHeap, ReallocKeepsTheContentsOrLeavesTheBlock) {
    platform::headless::boot("farmem 100");
    auto* block = static_cast<unsigned char*>(platform::farAlloc(40));
    for (int i = 0; i < 40; ++i) block[i] = static_cast<unsigned char>(i);

    EXPECT_EQ(platform::farRealloc(block, 101), nullptr);  // over the limit
    EXPECT_EQ(platform::headless::farHeapInUse(), 40u);
    EXPECT_EQ(block[39], 39);

    block = static_cast<unsigned char*>(platform::farRealloc(block, 100));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(platform::headless::farHeapInUse(), 100u);
    block = static_cast<unsigned char*>(platform::farRealloc(block, 10));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(platform::headless::farHeapInUse(), 10u);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(block[i], i);
    platform::farFree(block);
}

TEST(FarHeap, BootStartsAnEmptyHeapWithTheDefaultLimit) {
    platform::headless::boot("farmem 50");
    void* old = platform::farAlloc(50);
    platform::headless::boot();
    EXPECT_EQ(platform::headless::farHeapInUse(), 0u);
    EXPECT_EQ(platform::farAlloc(platform::defaultFarHeapLimit + 1), nullptr);
    void* all = platform::farAlloc(platform::defaultFarHeapLimit);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(platform::farAlloc(1), nullptr);
    platform::farFree(all);
    platform::farFree(old);  // a block of the earlier machine
    EXPECT_EQ(platform::headless::farHeapInUse(), 0u);
}

// The default limit is room for every tile of the largest set of 32 x 32 tiles,
// each its own block, beside the rest of the editor's far memory (a world's
// cells and a few saved screen rectangles take well under a megabyte).
TEST(FarHeap, TheDefaultLimitHoldsTheLargestSetOf32By32TilesBesideTheRest) {
    platform::headless::boot();
    std::vector<void*> tiles;
    for (unsigned k = 0; k < 65535; ++k) {
        tiles.push_back(platform::farAlloc(32 * 32));
        ASSERT_NE(tiles.back(), nullptr) << k;
    }
    void* rest = platform::farAlloc(std::size_t(1) << 20);
    EXPECT_NE(rest, nullptr);
    platform::farFree(rest);
    for (void* tile : tiles) platform::farFree(tile);
}

}  // namespace
