#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <thread>

#include "engine/core/allocator.h"
#include "engine/core/spin_lock.h"

namespace {

constexpr size_t kHuge = std::numeric_limits<size_t>::max() - 8;

bool TryLockFromOtherThread(DSSpinLock& lock) {
  bool taken = false;
  std::thread([&] {
    taken = lock.TryLock();
    if (taken) lock.Unlock();
  }).join();
  return taken;
}

TEST(DSSpinLock, IsRecursiveForItsOwnerAndClosedToOthersUntilDepthZero) {
  DSSpinLock lock;
  EXPECT_FALSE(lock.Unlock()) << "unlocking a free lock";
  ASSERT_TRUE(lock.TryLock());
  ASSERT_TRUE(lock.TryLock());
  EXPECT_FALSE(TryLockFromOtherThread(lock));

  bool otherUnlock = true;
  std::thread([&] { otherUnlock = lock.Unlock(); }).join();
  EXPECT_FALSE(otherUnlock) << "a thread that does not own the lock cannot release it";

  EXPECT_TRUE(lock.Unlock());
  EXPECT_FALSE(TryLockFromOtherThread(lock)) << "one level still held";
  EXPECT_TRUE(lock.Unlock());
  EXPECT_TRUE(TryLockFromOtherThread(lock));
  EXPECT_FALSE(lock.Unlock());
}

TEST(DSSpinLock, KeepsCountsExactUnderContention) {
  DSSpinLock lock;
  int64_t counter = 0;
  auto work = [&] {
    for (int i = 0; i < 20000; ++i) {
      DSSpinLockScope outer(lock);
      DSSpinLockScope inner(lock);
      ++counter;
    }
  };
  std::thread a(work), b(work), c(work);
  a.join();
  b.join();
  c.join();
  EXPECT_EQ(counter, 60000);
}

TEST(CMAllocatorHeap, AllocatesZeroesResizesAndFrees) {
  CMAllocatorHeap heap;
  ASSERT_TRUE(heap.HasHeap());

  auto* a = static_cast<uint8_t*>(heap.Alloc(100, -1));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % alignof(std::max_align_t), 0u);
  std::memset(a, 0xAB, 100);

  auto* z = static_cast<uint8_t*>(heap.Calloc(16, 64));
  ASSERT_NE(z, nullptr);
  for (int i = 0; i < 1024; ++i) ASSERT_EQ(z[i], 0) << i;

  auto* grown = static_cast<uint8_t*>(heap.Realloc(a, 1 << 20));
  ASSERT_NE(grown, nullptr);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(grown[i], 0xAB) << i;

  auto* fresh = heap.Realloc(nullptr, 8);
  EXPECT_NE(fresh, nullptr);
  EXPECT_NE(heap.Alloc(0, -1), nullptr);

  heap.Free(grown);
  heap.Free(z);
  heap.Free(nullptr);
  // `fresh` and the empty block stay behind on purpose: the heap's destruction frees them,
  // which the leak checker of the sanitizer build verifies.
}

TEST(CMAllocatorHeap, DestroyingTheHeapFreesEveryBlockStillInIt) {
  // Run under the leak checker: nothing allocated here is freed one by one.
  auto heap = std::make_unique<CMAllocatorHeap>();
  for (int i = 0; i < 1000; ++i) ASSERT_NE(heap->Alloc(1000 + i, -1), nullptr);
  ASSERT_TRUE(heap->Create()) << "a new heap replaces the old one and frees its blocks";
  for (int i = 0; i < 10; ++i) ASSERT_NE(heap->Calloc(3, 1000), nullptr);
  heap.reset();
}

// Processor time the thread has had, in microseconds (-1: not known).
int64_t CpuMicros(std::thread& thread) {
  clockid_t clock{};
  timespec t{};
  if (pthread_getcpuclockid(thread.native_handle(), &clock) != 0 || clock_gettime(clock, &t) != 0) return -1;
  return int64_t{t.tv_sec} * 1000000 + t.tv_nsec / 1000;
}

// Polls; generous, as the suite runs on loaded machines and under the sanitizers.
bool WaitFor(const std::function<bool()>& condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

TEST(CMAllocatorHeap, AThreadHoldingTheHeapLockCanAllocateAndOthersWait) {
  CMAllocatorHeap heap;
  DSSpinLock& lock = heap.HeapLock();
  ASSERT_TRUE(lock.TryLock());
  void* mine = heap.Alloc(32, -1);
  EXPECT_NE(mine, nullptr) << "recursion from the owner";

  std::atomic<bool> calling{false};
  std::atomic<bool> done{false};
  void* theirs = nullptr;
  std::thread other([&] {
    calling = true;
    theirs = heap.Alloc(32, -1);
    done = true;
  });
  // A waiter keeps trying the lock, yielding between tries: once it has had 20 ms of processor
  // time since it called, an allocation that did not wait would long be through.
  const bool called = WaitFor([&] { return calling.load(); });
  const int64_t start = CpuMicros(other);
  const bool ran = WaitFor([&] { return done || (start >= 0 && CpuMicros(other) - start >= 20000); });
  EXPECT_FALSE(done.load()) << "the other thread must wait for the lock";
  ASSERT_TRUE(lock.Unlock());
  other.join();
  EXPECT_TRUE(called) << "the other thread did not start in 60 s";
  EXPECT_TRUE(ran) << "the other thread had no 20 ms of processor time in 60 s (from " << start << " us)";
  EXPECT_TRUE(done.load());
  EXPECT_NE(theirs, nullptr);
  heap.Free(mine);
  heap.Free(theirs);
}

int g_handlerCalls = 0;
void CountingHandler() { ++g_handlerCalls; }
struct OutOfMemory {};
void ThrowingHandler() { throw OutOfMemory{}; }

class NewHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_handlerCalls = 0;
    previous_ = std::set_new_handler(CountingHandler);
  }
  void TearDown() override { std::set_new_handler(previous_); }
  std::new_handler previous_ = nullptr;
};

TEST_F(NewHandlerTest, EachFailedRequestCallsTheHandlerOnceAndGivesNull) {
  CMAllocatorHeap heap;
  EXPECT_EQ(heap.Alloc(kHuge, -1), nullptr);
  EXPECT_EQ(g_handlerCalls, 1);

  // count x size overflows: refused, never a short block.
  EXPECT_EQ(heap.Calloc(size_t{1} << 40, size_t{1} << 40), nullptr);
  EXPECT_EQ(g_handlerCalls, 2);

  auto* kept = static_cast<uint8_t*>(heap.Alloc(4, -1));
  ASSERT_NE(kept, nullptr);
  std::memcpy(kept, "abc", 4);
  EXPECT_EQ(heap.Realloc(kept, kHuge), nullptr);
  EXPECT_EQ(g_handlerCalls, 3);
  EXPECT_STREQ(reinterpret_cast<char*>(kept), "abc") << "a failed resize keeps the block";
  heap.Free(kept);

  EXPECT_NE(heap.Alloc(16, -1), nullptr);
  EXPECT_EQ(g_handlerCalls, 3) << "success does not call the handler";
}

TEST_F(NewHandlerTest, AThrowingHandlerLeavesTheHeapLockFree) {
  CMAllocatorHeap heap;
  std::set_new_handler(ThrowingHandler);
  EXPECT_THROW(heap.Alloc(kHuge, -1), OutOfMemory);
  EXPECT_TRUE(TryLockFromOtherThread(heap.HeapLock()));
}

TEST(G_SYSTEM_ALLOCATOR, LivesInMallocMemoryAndDeletesThroughItsBase) {
  std::unique_ptr<CMAllocator> any(new G_SYSTEM_ALLOCATOR);
  ASSERT_NE(any, nullptr);
  void* block = any->Alloc(64, -1);
  EXPECT_NE(block, nullptr);
  any.reset();  // the heap goes, block and all; the instance goes back to free
}

TEST(CMAllocator, UsesTheRunTimeHeap) {
  CMAllocator plain;
  auto* p = static_cast<uint8_t*>(plain.Calloc(4, 4));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(p[i], 0);
  p = static_cast<uint8_t*>(plain.Realloc(p, 64));
  ASSERT_NE(p, nullptr);
  plain.Free(p);
}

}  // namespace
