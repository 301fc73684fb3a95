#include "runtime/plor_timer.h"

#include "platform/clock.h"
#include "runtime/dump.h"
#include "runtime/trace.h"

namespace {

bool IsSet(const timeval& time) { return time.tv_sec != 0; }

int64_t ToMs(const timeval& time) {
  return static_cast<int64_t>(time.tv_sec) * 1000 + time.tv_usec / 1000;
}

}  // namespace

PlorTimer::PlorTimer() : mStartTime{}, mStopTime{} {}

PlorTimer::~PlorTimer() = default;

int64_t PlorTimer::NowMicroseconds() { return skelder::platform::NowMicroseconds(); }

void PlorTimer::Start() {
  mStopTime = timeval{};
  mStartTime = skelder::platform::NowTimeval();
  FormatLocalTime(mStartTime, mstrTimeStart);
}

void PlorTimer::Stop() {
  if (!IsSet(mStartTime) || IsSet(mStopTime)) return;
  mStopTime = skelder::platform::NowTimeval();
  FormatLocalTime(mStopTime, mstrTimeStop);
}

int64_t PlorTimer::GetElapsedMs() const {
  if (!IsSet(mStartTime)) return 0;
  const timeval end = IsSet(mStopTime) ? mStopTime : skelder::platform::NowTimeval();
  return ToMs(end) - ToMs(mStartTime);
}

const std::string& PlorTimer::GetElapsedString() {
  FormatElapsedMs(GetElapsedMs(), mstrTimeElapsed);
  return mstrTimeElapsed;
}

std::string PlorTimer::GetStartText() const {
  return IsSet(mStartTime) ? mstrTimeStart : std::string();
}

std::string PlorTimer::GetStopText() const {
  return IsSet(mStopTime) ? mstrTimeStop : std::string();
}

void PlorTimer::Dump(const char* name) {
  using skelder::runtime::DumpMember;
  const std::string dumpName = skelder::runtime::DumpName(name, "PlorTimer");
  skelder::runtime::DumpHeaderOf(dumpName, *this);
  DumpMember(dumpName, "mStartTime", mStartTime);
  DumpMember(dumpName, "mStopTime", mStopTime);
  DumpMember(dumpName, "mstrTimeStart", mstrTimeStart, mstrTimeStart);
  DumpMember(dumpName, "mstrTimeStop", mstrTimeStop, mstrTimeStop);
  DumpMember(dumpName, "mstrTimeElapsed", mstrTimeElapsed, mstrTimeElapsed);
}

MethodTrace::MethodTrace(const char* name, Form form) : mName(name), mForm(form) {
  if (GetTraceMask() == 0) return;
  mTimer.Start();
  Trace(mForm == Form::kEntering ? "ENTERING %s" : "STARTING %s", mName);
}

MethodTrace::~MethodTrace() {
  if (GetTraceMask() == 0) return;
  if (mForm == Form::kEntering) {
    Trace("RETURNING %s... elapsed %s", mName, mTimer.GetElapsedString().c_str());
  } else if (mTimer.GetElapsedMs() < kElapsedThresholdMs) {
    Trace("RETURNING %s", mName);
  } else {
    Trace("RETURNING %s ... elapsed %s", mName, mTimer.GetElapsedString().c_str());
  }
}
