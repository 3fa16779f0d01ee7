/*
 * Checks a reference-counted handle: copies and assignments share one count, and the object they
 * point at is destroyed only when the last handle holding it lets go. Counted raises an outside
 * int when built and lowers it when destroyed, so each test reads that int to see whether the
 * object still lives.
 */
#include <gtest/gtest.h>

#include "engine/core/handle.h"

namespace {

struct Counted {
  explicit Counted(int* alive) : alive_(alive) { ++*alive_; }
  ~Counted() { --*alive_; }
  int* alive_;
};

TEST(DSHandle, CopiesShareOneCountAndTheLastReleaseDestroys) {
  int alive = 0;
  {
    DSHandle<Counted> a(new Counted(&alive));
    EXPECT_EQ(a.UseCount(), 1u);
    {
      DSHandle<Counted> b(a);
      DSHandle<Counted> c;
      c = b;
      EXPECT_EQ(a.UseCount(), 3u);
      EXPECT_EQ(c.Get(), a.Get());
    }
    EXPECT_EQ(a.UseCount(), 1u);
    EXPECT_EQ(alive, 1);
  }
  EXPECT_EQ(alive, 0);
}

TEST(DSHandle, AssigningTheSameObjectOrEmptyToEmptyChangesNothing) {
  int alive = 0;
  DSHandle<Counted> a(new Counted(&alive));
  DSHandle<Counted> b(a);
  b = a;  // same object: counts unchanged
  DSHandle<Counted>& self = a;
  a = self;  // assigned to itself
  EXPECT_EQ(a.UseCount(), 2u);

  DSHandle<Counted> e1, e2;
  e1 = e2;  // both empty: e1 keeps its own count block
  EXPECT_EQ(e1.UseCount(), 1u);
  EXPECT_EQ(e2.UseCount(), 1u);

  // A handle built from a null pointer is empty yet still reports a count of 1, like the
  // default-built handles above.
  DSHandle<Counted> null(static_cast<Counted*>(nullptr));
  EXPECT_TRUE(null.Empty());
  EXPECT_EQ(null.UseCount(), 1u);
}

TEST(DSHandle, ReassignReleasesTheOldObject) {
  int alive = 0;
  DSHandle<Counted> a(new Counted(&alive));
  DSHandle<Counted> b(new Counted(&alive));
  EXPECT_EQ(alive, 2);
  a = b;
  EXPECT_EQ(alive, 1);
  EXPECT_EQ(b.UseCount(), 2u);
  a.Reset();
  EXPECT_EQ(b.UseCount(), 1u);
  EXPECT_TRUE(a.Empty());
}

}  // namespace
