#pragma once
// Threads of the runtime: an owned joinable thread, a thread that calls a function at a fixed
// interval until it is told to stop, and a counter whose operations are atomic.

#include <pthread.h>

#include <atomic>
#include <cstdint>

#include "runtime/sync.h"

using PlorThreadRoutine = void* (*)(void*);

class PlorThread {
 public:
  // Starts a joinable thread running `startRoutine` with `param`, or with this object when
  // `param` is null. When the thread cannot be created there is no thread (m_hThread stays 0).
  PlorThread(PlorThreadRoutine startRoutine, void* param);
  // Waits for the thread's end unless it was detached or never created.
  virtual ~PlorThread();
  // 1 when the thread was detached now, 0 when there was no joinable thread.
  virtual int Detach();
  virtual void Dump(const char* prefix);
  PlorThread(const PlorThread&) = delete;
  PlorThread& operator=(const PlorThread&) = delete;

 protected:
  // No thread yet; the derived class starts it once its own members are set.
  PlorThread();
  void Start(PlorThreadRoutine startRoutine, void* param);

  pthread_t m_hThread = 0;
};

// The first call comes about 3 s after construction (a 1 s pause, then a 2 s wait for the stop
// request); later calls follow one interval after the previous call returned. The destructor
// asks the loop to stop, waits for the call in progress to end, then joins the thread.
class PlorLoopThread : public PlorThread {
 public:
  PlorLoopThread(PlorThreadRoutine function, void* param, uint32_t intervalMs);
  ~PlorLoopThread() override;
  // A loop thread cannot be detached: always 0.
  int Detach() override;
  void Dump(const char* prefix) override;

  // The thread's body; its result is the last result of the function (0 when never called).
  static void* ThreadStart(void* loopThread);

 private:
  CEvent m_ThreadDone;
  CEvent m_ThreadDoneResp;
  PlorThreadRoutine m_pFunction;
  void* m_pParam;
  uint32_t m_uIntervalMillisec;
};

// Every operation on a counter is atomic, so no two of them on one counter interleave and no
// increment or decrement is lost between threads.
class PlorCounter {
 public:
  explicit PlorCounter(uint32_t initialCount);
  virtual ~PlorCounter();
  uint32_t Increment();
  // No lower limit: 0 - 1 gives 4294967295.
  uint32_t Decrement();
  uint32_t GetCount();
  void Dump(const char* prefix);

 private:
  std::atomic<uint32_t> m_uCount;
};

namespace skelder::runtime {

using ThreadCreator = int (*)(pthread_t*, const pthread_attr_t*, PlorThreadRoutine, void*);
// Replaces pthread_create for the runtime's threads (tests); nullptr restores it.
void SetThreadCreatorForTesting(ThreadCreator creator);

}  // namespace skelder::runtime
