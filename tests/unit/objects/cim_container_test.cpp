// The CIM data container: the host it holds, access per class or to everything, job threads.

#include <gtest/gtest.h>

#include <atomic>

#include "host_fixture.h"
#include "objects/host/pwf_cim_data_container.h"
#include "platform/clock.h"

namespace skelder::objects {
namespace {

using testing::HostTest;

// The container is destroyed before the fake clock is withdrawn and before the base fixture tears
// down its host, so it never outlives what it was made with.
class CimContainerTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    platform::SetClock(&clock_);
  }
  void TearDown() override {
    DestroyContainer();
    platform::SetClock(nullptr);
    HostTest::TearDown();
  }
  platform::FakeClock clock_;
};

TEST_F(CimContainerTest, HoldsTheRefreshedHostAndDestroysIt) {
  EXPECT_EQ(GetContainer(false), nullptr);  // no host taken yet: the container is given up
  PwfCIMDataContainer* container = GetContainer(true);
  ASSERT_NE(container, nullptr);
  EXPECT_TRUE(container->IsValid());
  EXPECT_EQ(GetContainer(true), container);  // refreshed once only
  // Two calls with a single "init load" in the log show that the second one reused the container.
  EXPECT_EQ(testing::Count(scenario_.log, "init load"), 1u);
  {
    DvObjPtr host;
    container->GetHost(host);
    ASSERT_TRUE(host);
    EXPECT_EQ(host->GetObjectType(), kDvHostObject);
  }
  DestroyContainer();
  EXPECT_NE(scenario_.log.find("uninit"), std::string::npos);
  DestroyContainer();
}

TEST_F(CimContainerTest, AccessToOneClassOrToEverything) {
  PwfCIMDataContainer* container = GetContainer(true);
  ASSERT_NE(container, nullptr);
  // An empty class name asks for everything. The nonzero answer is the timestamp that
  // ReleaseAccess needs back; 0 means refused.
  const std::uint64_t all = container->AcquireAccess("", 0);
  ASSERT_NE(all, 0u);
  EXPECT_EQ(container->AcquireAccess("Port", 2), 0u);  // three attempts, 100 ms apart
  EXPECT_EQ(container->ReleaseAccess("", all + 1), 0);  // a stale timestamp
  EXPECT_EQ(container->AcquireAccess("Port", 0), 0u);
  // A null name stands for everything, just as the empty string does.
  EXPECT_EQ(container->ReleaseAccess(nullptr, all), 1);
  const std::uint64_t port = container->AcquireAccess("Port", 0);
  ASSERT_NE(port, 0u);
  EXPECT_EQ(container->AcquireAccess("Port", 0), 0u);
  // This access is not released in the test, yet "Port" can still be taken again below because
  // classes are held separately.
  EXPECT_NE(container->AcquireAccess("Adapter", 0), 0u);
  // Everything cannot be granted while single classes are held.
  EXPECT_EQ(container->AcquireAccess("", 0), 0u);
  EXPECT_EQ(container->ReleaseAccess("Port", port), 1);
  {
    // The guard holds "Port" until the block ends, so the second guard is refused and the one
    // after the block is granted.
    PwfCIMAccessGuard guard("Port", 0);
    EXPECT_TRUE(guard.Granted());
    PwfCIMAccessGuard second("Port", 0);
    EXPECT_FALSE(second.Granted());
  }
  PwfCIMAccessGuard after("Port", 0);
  EXPECT_TRUE(after.Granted());
}

// Atomic because the job threads raise it while the test thread reads it.
std::atomic<int> gRuns{0};
void* CountRun(void*) {
  ++gRuns;
  return nullptr;
}

TEST_F(CimContainerTest, JobThreadsByName) {
  PwfCIMDataContainer* container = GetContainer(true);
  ASSERT_NE(container, nullptr);
  gRuns = 0;
  EXPECT_TRUE(container->CreateJobThread("scan", CountRun, nullptr));
  EXPECT_FALSE(container->CreateJobThread("scan", CountRun, nullptr));
  EXPECT_EQ(container->DeleteJobThread("scan", false), 1);  // joined
  // The count is certain here because the delete has joined the thread.
  EXPECT_EQ(gRuns.load(), 1);
  EXPECT_EQ(container->DeleteJobThread("scan", false), 0);
  EXPECT_TRUE(container->CreateJobThread("scan", CountRun, nullptr));
  EXPECT_TRUE(container->CreateJobThread("other", CountRun, nullptr));
  container->DeleteAllJobThreads();
  // One earlier run plus the two threads just deleted make three.
  EXPECT_EQ(gRuns.load(), 3);
  EXPECT_TRUE(container->CreateJobThread("scan", CountRun, nullptr));
}

}  // namespace
}  // namespace skelder::objects
