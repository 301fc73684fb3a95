#pragma once
// Wall-clock timing with millisecond resolution and the method trace (time texts as
// runtime/time_text.h writes them).

#include <sys/time.h>

#include <cstdint>
#include <string>

#include "runtime/time_text.h"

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
