/*
 * Checks the elapsed-time timer, the texts for durations and local times, and MethodTrace, which
 * logs one line when it is created and another when it goes out of scope. A fake clock that moves
 * only when a test advances it makes the exact texts predictable. The last test measures a short
 * sleep on the real clock.
 */
#include "runtime/plor_timer.h"

#include <unistd.h>

#include "platform/clock.h"
#include "runtime/trace.h"
#include "test_host.h"

namespace skelder::runtime::testing {
namespace {

// The clock counts microseconds, so this turns milliseconds into clock units.
constexpr int64_t kMs = 1000;

class PlorTimerTest : public HostRootTest {
 protected:
  // Declared before useClock_, which refers to it: members are built in this order and destroyed
  // in reverse, so the clock outlives its use.
  platform::FakeClock clock_;
  platform::ScopedClock useClock_{clock_};
};

TEST_F(PlorTimerTest, NeverStartedTimerIsEmpty) {
  PlorTimer timer;
  EXPECT_EQ(timer.GetElapsedMs(), 0);
  EXPECT_EQ(timer.GetElapsedString(), "00:00:00.000");
  EXPECT_EQ(timer.GetStartText(), "");
  EXPECT_EQ(timer.GetStopText(), "");
  timer.Stop();  // not started: no stop time either
  EXPECT_EQ(timer.GetStopText(), "");
}

TEST_F(PlorTimerTest, ElapsedTexts) {
  // 86399999 is one millisecond short of a day, and the day count appears only from 86400000 on.
  // 90061001 is a day plus an hour, a minute, a second and a millisecond.
  const struct {
    int64_t ms;
    const char* text;
  } cases[] = {
      {0, "00:00:00.000"},
      {300, "00:00:00.300"},
      {86399999, "23:59:59.999"},
      {86400000, "1 days 00:00:00.000"},
      {90061001, "1 days 01:01:01.001"},
      {365LL * 86400000, "365 days 00:00:00.000"},
      // 1,200 days reach into 1973; the leap day of 1972 is not counted.
      {1200LL * 86400000 + 1, "1199 days 00:00:00.001"},
  };
  for (const auto& c : cases) {
    std::string text;
    FormatElapsedMs(c.ms, text);
    EXPECT_EQ(text, c.text) << c.ms;

    PlorTimer timer;
    timer.Start();
    clock_.Advance(c.ms * kMs);
    EXPECT_EQ(timer.GetElapsedMs(), c.ms);
    EXPECT_EQ(timer.GetElapsedString(), c.text);
  }
}

TEST_F(PlorTimerTest, ElapsedCountsWholeMillisecondsOfEachTime) {
  // Each time counts in whole milliseconds: 0.2 ms across a millisecond boundary count as 1.
  platform::FakeClock clock(1000000000LL * 1000000 + 900);
  platform::ScopedClock use(clock);
  PlorTimer timer;
  timer.Start();
  clock.Advance(200);
  // The start lies 900 microseconds into a millisecond and counts as 0; 200 later it is 1,100,
  // which counts as 1.
  EXPECT_EQ(timer.GetElapsedMs(), 1);
}

TEST_F(PlorTimerTest, StopKeepsTheFirstStopTime) {
  PlorTimer timer;
  timer.Start();
  EXPECT_EQ(timer.GetStartText(), "7/4/2026 09:05:03.007");
  clock_.Advance(1500 * kMs);
  timer.Stop();
  clock_.Advance(5000 * kMs);
  // Ignored: the stop text stays 1.5 seconds after the start, 03.007 to 04.507, not 6.5.
  timer.Stop();
  EXPECT_EQ(timer.GetStopText(), "7/4/2026 09:05:04.507");
  EXPECT_EQ(timer.GetElapsedMs(), 1500);
  // Start again clears the stop time.
  timer.Start();
  EXPECT_EQ(timer.GetStopText(), "");
  clock_.Advance(20 * kMs);
  EXPECT_EQ(timer.GetElapsedMs(), 20);
}

TEST_F(PlorTimerTest, TimeTextIsLocalTimeWithoutLeadingZerosForMonthAndDay) {
  std::string text;
  FormatLocalTime(timeval{1783155903, 7000}, text);
  EXPECT_EQ(text, "7/4/2026 09:05:03.007");
  NowTimeText(text);
  EXPECT_EQ(text, "7/4/2026 09:05:03.007");
  // EST5 names no daylight saving time, so even this July time is five hours behind UTC.
  setenv("TZ", "EST5", 1);
  tzset();
  FormatLocalTime(timeval{1783155903, 999999}, text);
  // The 999,999 microseconds are cut to .999, not rounded up into the next second.
  EXPECT_EQ(text, "7/4/2026 04:05:03.999");
  EXPECT_EQ(PlorTimer::NowMicroseconds(), platform::FakeClock::kDefaultStart);
}

TEST_F(PlorTimerTest, MethodTraceNamesTheElapsedTimeFrom300Ms) {
  SetDebugLevel("1");
  const std::string pid = std::to_string(getpid());
  const struct {
    // 299 and 300 sit on either side of the limit from which the closing line also gives the
    // elapsed time.
    int64_t ms;
    std::string returning;
  } cases[] = {
      {299, "RETURNING Demo::Run()"},
      {300, "RETURNING Demo::Run() ... elapsed 00:00:00.300"},
      {90061001, "RETURNING Demo::Run() ... elapsed 1 days 01:01:01.001"},
  };
  for (const auto& c : cases) {
    // Starts each case with no log, since the whole file is compared below.
    std::remove(TraceLogFile().c_str());
    std::string startText;
    NowTimeText(startText);
    {
      // The inner block ends the trace's life after the clock has moved, and its destructor writes
      // the RETURNING line.
      MethodTrace trace("Demo::Run()");
      clock_.Advance(c.ms * kMs);
    }
    std::string endText;
    NowTimeText(endText);
    EXPECT_EQ(ReadFile(TraceLogFile()),
              startText + " CIM Provider " + pid + ": STARTING Demo::Run()\r\n" + endText +
                  " CIM Provider " + pid + ": " + c.returning + "\r\n");
  }
}

TEST_F(PlorTimerTest, EnteringFormAlwaysNamesTheElapsedTime) {
  SetDebugLevel("1");
  const std::string pid = std::to_string(getpid());
  { MethodTrace trace("PlorThread::~PlorThread()", MethodTrace::Form::kEntering); }
  // In this form the elapsed time is written even when it is zero, and the dots follow the name
  // without a space.
  EXPECT_EQ(ReadFile(TraceLogFile()),
            "7/4/2026 09:05:03.007 CIM Provider " + pid +
                ": ENTERING PlorThread::~PlorThread()\r\n7/4/2026 09:05:03.007 CIM Provider " +
                pid + ": RETURNING PlorThread::~PlorThread()... elapsed 00:00:00.000\r\n");
}

TEST_F(PlorTimerTest, MethodTraceWritesNothingWhenTracingIsOff) {
  { MethodTrace trace("Quiet::Run()"); }
  // No debug level was set, so the log is not even created.
  EXPECT_FALSE(FileExists(TraceLogFile()));
}

TEST(PlorTimerRealClockTest, MeasuresRealTime) {
  PlorTimer timer;
  timer.Start();
  platform::SleepMicroseconds(20 * kMs);
  const int64_t elapsed = timer.GetElapsedMs();
  EXPECT_GE(elapsed, 19);
  // Wide enough for a heavily loaded machine; the sleep itself takes 20 ms.
  EXPECT_LT(elapsed, 5000);
}

}  // namespace
}  // namespace skelder::runtime::testing
