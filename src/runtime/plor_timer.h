#pragma once
// Wall-clock timing with millisecond resolution, time texts, and the method trace.
//
// Time text: "%d/%d/%d %02d:%02d:%02d.%03d" (month, day, year, hour, minute, second,
// millisecond) in local time, such as 7/4/2026 09:05:03.007. Elapsed text: "HH:MM:SS.mmm" on the
// first day, else "N days HH:MM:SS.mmm" with 365 days to every year (leap days are not counted).

#include <sys/time.h>

#include <cstdint>
#include <string>

class PlorTimer {
 public:
  PlorTimer();
  ~PlorTimer();

  // Clears the stop time and takes the start time.
  void Start();
  // Takes the stop time, only when started and not yet stopped.
  void Stop();
  // Milliseconds from the start to the stop (or to now when not stopped); 0 when not started.
  int64_t GetElapsedMs() const;
  const std::string& GetElapsedString();
  // The stored text, or an empty text when that time is not set.
  std::string GetStartText() const;
  std::string GetStopText() const;
  void Dump(const char* name);

  static int64_t NowMicroseconds();

 private:
  timeval mStartTime;
  timeval mStopTime;
  std::string mstrTimeStart;
  std::string mstrTimeStop;
  std::string mstrTimeElapsed;
};

void FormatLocalTime(timeval time, std::string& out);
void NowTimeText(std::string& out);
// The elapsed text of a duration in milliseconds.
void FormatElapsedMs(int64_t ms, std::string& out);

// The method trace, one line at the top of a method:
//   MethodTrace trace("DvHostImp::refresh()");
// traces "STARTING <name>" now and, when the method returns, "RETURNING <name>", or from
// 300 ms on "RETURNING <name> ... elapsed <time>". The thread classes use the entering form:
// "ENTERING <name>" and, at the end, "RETURNING <name>... elapsed <time>" whatever the time.
// The name must outlive the object.
class MethodTrace {
 public:
  enum class Form { kStarting, kEntering };

  explicit MethodTrace(const char* name, Form form = Form::kStarting);
  ~MethodTrace();
  MethodTrace(const MethodTrace&) = delete;
  MethodTrace& operator=(const MethodTrace&) = delete;

  static constexpr int64_t kElapsedThresholdMs = 300;

 private:
  const char* mName;
  Form mForm;
  PlorTimer mTimer;
};
