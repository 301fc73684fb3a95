/*
 * Checks that the host is shared: GetDvHost hands out the same object with one more reference each
 * time, until DestroyDvHost ends it.
 */
#include "objects/dv_host.h"

#include <gtest/gtest.h>

namespace skelder::objects {
namespace {

TEST(DvHostTest, OneHostHandedOutWithAReferenceUntilDestroyed) {
  DvObjPtr first = nullptr;
  DvObjPtr second = nullptr;
  GetDvHost(first);
  GetDvHost(second);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_NE(dynamic_cast<DvHost*>(first), nullptr);
  EXPECT_EQ(first->RefCount(), 2u);
  EXPECT_EQ(first->Release(), 1u);
  EXPECT_EQ(first->Release(), 0u);
  // Release never deletes; a reference count does not go below zero.
  EXPECT_EQ(first->Release(), 0u);
  DestroyDvHost();
  DvObjPtr fresh = nullptr;
  GetDvHost(fresh);
  ASSERT_NE(fresh, nullptr);
  // The count starts again at one; no references carry over from the old host.
  EXPECT_EQ(fresh->RefCount(), 1u);
  DestroyDvHost();
  DestroyDvHost();
}

}  // namespace
}  // namespace skelder::objects
