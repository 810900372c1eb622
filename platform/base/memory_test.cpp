/*
 * Exercises the heap and local allocation functions through their public interface, checking both
 * results and last-error codes. The process and local heaps are shared by the whole program, so
 * the tests free what they take from them. The refusal cases rely on ownership being decided by
 * address lookup, which is why stale and foreign pointers can be passed in deliberately.
 */
#include "platform/base/memory.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(Heap, zeroed_blocks_keep_contents_when_grown) {
    HANDLE heap = GetProcessHeap();
    auto* block = static_cast<unsigned char*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, 16));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(block[i], 0);
    // A nonzero fill lets the checks after growth tell kept bytes from newly cleared ones.
    std::memset(block, 0xAB, 16);
    EXPECT_EQ(HeapSize(heap, 0, block), 16u);

    auto* grown = static_cast<unsigned char*>(HeapReAlloc(heap, HEAP_ZERO_MEMORY, block, 4096));
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(HeapSize(heap, 0, grown), 4096u);
    // Byte 15 is the last old byte, 16 the first added and 4095 the last, so both edges of the
    // cleared range are covered.
    EXPECT_EQ(grown[15], 0xAB);
    EXPECT_EQ(grown[16], 0);
    EXPECT_EQ(grown[4095], 0);
    EXPECT_TRUE(HeapFree(heap, 0, grown));
}

TEST(Heap, wrong_heap_double_free_and_foreign_pointers_are_refused) {
    HANDLE process = GetProcessHeap();
    HANDLE privateHeap = HeapCreate(0, 0, 0);
    ASSERT_NE(privateHeap, nullptr);
    void* block = HeapAlloc(privateHeap, 0, 8);
    ASSERT_NE(block, nullptr);
    int onStack = 0;

    // These refusals must leave the block alone, because its own heap still has to free it below.
    EXPECT_FALSE(HeapFree(process, 0, block));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(HeapFree(process, 0, &onStack));
    EXPECT_EQ(HeapSize(process, 0, block), static_cast<std::size_t>(-1));
    EXPECT_EQ(HeapReAlloc(process, 0, block, 64), nullptr);
    EXPECT_EQ(LocalFree(block), block);  // not a local block
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

    EXPECT_TRUE(HeapFree(privateHeap, 0, block));
    EXPECT_FALSE(HeapFree(privateHeap, 0, block));  // twice
    EXPECT_TRUE(HeapFree(privateHeap, 0, nullptr));
    EXPECT_TRUE(HeapDestroy(privateHeap));
    EXPECT_EQ(HeapAlloc(privateHeap, 0, 8), nullptr);  // destroyed
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(HeapDestroy(process));
}

TEST(Heap, blocks_larger_than_the_device_can_hold_fail_cleanly) {
    // 1 << 40 exceeds the 0x7FFFFFFF limit, so the request is turned down before the system
    // allocator is asked.
    EXPECT_EQ(HeapAlloc(GetProcessHeap(), 0, static_cast<std::size_t>(1) << 40), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
    void* block = HeapAlloc(GetProcessHeap(), 0, 4);
    EXPECT_EQ(HeapReAlloc(GetProcessHeap(), 0, block, static_cast<std::size_t>(1) << 40), nullptr);
    EXPECT_EQ(HeapSize(GetProcessHeap(), 0, block), 4u);  // the old block is untouched
    EXPECT_TRUE(HeapFree(GetProcessHeap(), 0, block));
}

TEST(Local, lptr_is_zeroed_and_free_returns_null) {
    auto* block = static_cast<unsigned char*>(LocalAlloc(LPTR, 32));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(LocalSize(block), 32u);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(block[i], 0);
    EXPECT_FALSE(HeapFree(GetProcessHeap(), 0, block));  // local blocks are not the process heap's
    EXPECT_EQ(LocalFree(block), nullptr);
    // The block is already gone; only its address is looked up, so it comes back as not owned.
    EXPECT_EQ(LocalFree(block), block);
    EXPECT_EQ(LocalSize(block), 0u);
}

}  // namespace
