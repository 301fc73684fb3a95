/*
 * Tests thread objects, periodic loop threads and the counter, above all what their destructors
 * wait for. Replaceable thread creation lets a test make creation fail or hold a new thread back
 * until a stop request is in place. The fixture's fake clock makes loop intervals exact, while
 * promises and futures order the steps between threads. Where a wrong wait could only show in real
 * time, the tests use bounded waits or short real pauses.
 */
#include "runtime/threads.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "test_host.h"

namespace skelder::runtime::testing {
namespace {

using std::chrono::seconds;

// Microseconds in one millisecond, the clock's unit.
constexpr int64_t kMs = 1000;

// Has the shape of pthread_create but starts nothing and reports an error.
int FailingCreator(pthread_t*, const pthread_attr_t*, PlorThreadRoutine, void*) { return EAGAIN; }

// Thread creation that holds the new thread at a gate until the test opens it.
struct Gate {
  std::promise<void> open;
  // Initialized from open, so it must stay declared after it. Copies of this future can be waited
  // on by several threads.
  std::shared_future<void> opened = open.get_future().share();
};
// The creator's signature has no room for a gate, so GatedCreator finds it here. It must be set
// before a gated thread is created.
Gate* gGate = nullptr;
struct GatedStart {
  PlorThreadRoutine routine;
  void* param;
  std::shared_future<void> opened;
};

// Takes ownership of the start record and deletes it once the routine has returned.
void* RunAfterGate(void* arg) {
  auto* start = static_cast<GatedStart*>(arg);
  start->opened.wait();
  void* result = start->routine(start->param);
  delete start;
  return result;
}

// The thread really exists when this returns, so its creator can join it; just the routine is held
// back.
int GatedCreator(pthread_t* thread, const pthread_attr_t* attr, PlorThreadRoutine routine,
                 void* param) {
  return pthread_create(thread, attr, RunAfterGate, new GatedStart{routine, param, gGate->opened});
}

class ThreadCreatorScope {
 public:
  explicit ThreadCreatorScope(ThreadCreator creator) { SetThreadCreatorForTesting(creator); }
  ~ThreadCreatorScope() { SetThreadCreatorForTesting(nullptr); }
};

class ThreadsTest : public HostRootTest {
 protected:
  platform::FakeClock clock_;
  platform::ScopedClock useClock_{clock_};
};

TEST_F(ThreadsTest, ThreadWithoutParamRunsWithItsOwnAddress) {
  // Static, because a lambda that must convert to a plain function pointer cannot capture locals.
  static std::atomic<void*> seen{nullptr};
  auto routine = [](void* arg) -> void* {
    seen = arg;
    return nullptr;
  };
  auto* thread = new PlorThread(routine, nullptr);
  // Saved now, since the object is gone by the time of the comparison.
  void* const address = thread;
  delete thread;  // joins
  EXPECT_EQ(seen.load(), address);

  int value = 0;
  auto increment = [](void* arg) -> void* {
    ++*static_cast<int*>(arg);
    return nullptr;
  };
  { PlorThread withParam(increment, &value); }
  EXPECT_EQ(value, 1);
}

TEST_F(ThreadsTest, DetachedThreadIsNotWaitedFor) {
  struct Shared {
    std::promise<void> release;
    std::promise<void> finished;
  } shared;
  auto routine = [](void* arg) -> void* {
    auto* s = static_cast<Shared*>(arg);
    // The limit of 10 seconds lies well above the 5 allowed for the delete below, so a destructor
    // that waited for this thread would be noticed.
    s->release.get_future().wait_for(seconds(10));
    s->finished.set_value();
    return nullptr;
  };
  auto* thread = new PlorThread(routine, &shared);
  EXPECT_EQ(thread->Detach(), 1);
  EXPECT_EQ(thread->Detach(), 0);
  const auto before = std::chrono::steady_clock::now();
  delete thread;
  EXPECT_LT(std::chrono::steady_clock::now() - before, seconds(5));
  shared.release.set_value();
  // The routine uses a local of this test, so the test may not return before the thread is done
  // with it.
  shared.finished.get_future().wait();
}

TEST_F(ThreadsTest, ThreadThatCouldNotBeCreatedIsNotWaitedFor) {
  SetDebugLevel("1");
  ThreadCreatorScope failing(FailingCreator);
  {
    PlorThread thread([](void*) -> void* { return nullptr; }, nullptr);
    EXPECT_EQ(thread.Detach(), 0);
  }
  // Drops the lines of the first half, leaving those of the loop thread for the comparison.
  std::remove(TraceLogFile().c_str());
  auto* loop = new PlorLoopThread([](void*) -> void* { return nullptr; }, nullptr, 1000);
  std::promise<void> destroyed;
  // Deleting on a detached thread turns a destructor that hangs into a failed wait instead of a
  // stuck test.
  std::thread([&] {
    delete loop;
    destroyed.set_value();
  }).detach();
  ASSERT_EQ(destroyed.get_future().wait_for(seconds(10)), std::future_status::ready);
  const std::string pid = std::to_string(getpid());
  const std::string prefix = "7/4/2026 09:05:03.007 CIM Provider " + pid + ": ";
  EXPECT_EQ(ReadFile(TraceLogFile()),
            prefix + "ENTERING PlorLoopThread::~PlorLoopThread()\r\n" + prefix +
                "RETURNING PlorLoopThread::~PlorLoopThread()... elapsed 00:00:00.000\r\n" +
                prefix + "ENTERING PlorThread::~PlorThread()\r\n" + prefix +
                "RETURNING PlorThread::~PlorThread()... elapsed 00:00:00.000\r\n");
}

TEST_F(ThreadsTest, LoopStoppedBeforeItsFirstCallNeverCallsTheFunction) {
  Gate gate;
  gGate = &gate;
  ThreadCreatorScope gated(GatedCreator);
  static std::atomic<int> calls{0};
  // The static counter outlives a run, so a repeated test has to start it from zero.
  calls = 0;
  auto* loop = new PlorLoopThread(
      [](void*) -> void* {
        ++calls;
        return nullptr;
      },
      nullptr, 10);
  // The destructor waits for the gated thread and the gate is opened here, so deleting on this
  // thread would block for good.
  auto destroyed = std::async(std::launch::async, [loop] { delete loop; });
  // The stop request is there before the thread begins.
  ASSERT_TRUE(clock_.AwaitWaiters(1));
  gate.open.set_value();
  destroyed.get();
  EXPECT_EQ(calls.load(), 0);
  gGate = nullptr;
}

TEST_F(ThreadsTest, LoopCallsAfterThreeSecondsThenOncePerInterval) {
  struct Calls {
    platform::FakeClock* clock;
    std::mutex mutex;
    std::vector<int64_t> times;
    std::promise<void> three;
  } calls{&clock_, {}, {}, {}};
  const int64_t start = clock_.NowMicroseconds();
  auto* loop = new PlorLoopThread(
      [](void* arg) -> void* {
        auto* c = static_cast<Calls*>(arg);
        std::lock_guard<std::mutex> hold(c->mutex);
        c->times.push_back(c->clock->NowMicroseconds());
        // A promise can be set once. Further calls may arrive before the delete, so the test is
        // for exactly 3 here and for at least 3 below.
        if (c->times.size() == 3) c->three.set_value();
        return nullptr;
      },
      &calls, 1000);
  calls.three.get_future().wait();
  // Ends the loop, after which the times can be read without the mutex.
  delete loop;
  ASSERT_GE(calls.times.size(), 3u);
  // With an interval of 1000 ms the calls fall at 3000, 4000 and 5000 ms after the start.
  EXPECT_EQ(calls.times[0] - start, 3000 * kMs);
  EXPECT_EQ(calls.times[1] - calls.times[0], 1000 * kMs);
  EXPECT_EQ(calls.times[2] - calls.times[1], 1000 * kMs);
}

TEST_F(ThreadsTest, LoopDestructorWaitsForTheCallInProgress) {
  struct Call {
    std::promise<void> entered;
    std::promise<void> release;
    std::atomic<bool> ended{false};
  } call;
  auto* loop = new PlorLoopThread(
      [](void* arg) -> void* {
        auto* c = static_cast<Call*>(arg);
        // Later calls skip this part, as the promises cannot be used twice.
        if (!c->ended) {
          c->entered.set_value();
          c->release.get_future().wait();
          c->ended = true;
        }
        return nullptr;
      },
      &call, 1000);
  call.entered.get_future().wait();
  std::atomic<bool> endedFirst{false};
  auto destroyed = std::async(std::launch::async, [&] {
    delete loop;
    // Read straight after the delete: true means the running call had finished by then.
    endedFirst = call.ended.load();
  });
  // A short real pause: a destructor that did not wait would have returned by now.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  call.release.set_value();
  destroyed.get();
  EXPECT_TRUE(endedFirst.load());
}

TEST(PlorCounterTest, CountsWithoutLowerLimit) {
  PlorCounter counter(0);
  EXPECT_EQ(counter.Increment(), 1u);
  EXPECT_EQ(counter.GetCount(), 1u);
  EXPECT_EQ(counter.Decrement(), 0u);
  // The count is unsigned, so one below 0 wraps to the largest 32-bit value.
  EXPECT_EQ(counter.Decrement(), 4294967295u);
}

TEST(PlorCounterTest, ConcurrentIncrementsAreNotLost) {
  PlorCounter first(0);
  PlorCounter second(10);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 1000; ++i) {
        first.Increment();
        second.Decrement();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(first.GetCount(), 4000u);
  // 4000 decrements from 10 wrap to 4294963306; a lost one would leave a higher count.
  EXPECT_EQ(second.GetCount(), 10u - 4000u);
}

}  // namespace
}  // namespace skelder::runtime::testing
