// The far heap and its limit.
#include <gtest/gtest.h>

#include <cstring>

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

TEST(FarHeap, BootStartsAnEmptyUnlimitedHeap) {
    platform::headless::boot("farmem 50");
    void* old = platform::farAlloc(50);
    platform::headless::boot();
    EXPECT_EQ(platform::headless::farHeapInUse(), 0u);
    void* big = platform::farAlloc(1 << 20);
    EXPECT_NE(big, nullptr);
    platform::farFree(big);
    platform::farFree(old);  // a block of the earlier machine
    EXPECT_EQ(platform::headless::farHeapInUse(), 0u);
}

}  // namespace
