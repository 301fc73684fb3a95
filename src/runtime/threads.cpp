#include "runtime/threads.h"

#include <atomic>

#include "platform/clock.h"
#include "runtime/dump.h"
#include "runtime/plor_timer.h"

using skelder::runtime::DumpHeaderOf;
using skelder::runtime::DumpMember;
using skelder::runtime::DumpName;

namespace {

std::atomic<skelder::runtime::ThreadCreator> gThreadCreator{nullptr};

constexpr uint64_t kLoopStartPauseMicros = 1000000;
constexpr uint32_t kLoopStartWaitMs = 2000;

}  // namespace

namespace skelder::runtime {

void SetThreadCreatorForTesting(ThreadCreator creator) { gThreadCreator.store(creator); }

}  // namespace skelder::runtime

PlorThread::PlorThread() = default;

PlorThread::PlorThread(PlorThreadRoutine startRoutine, void* param) {
  Start(startRoutine, param);
}

void PlorThread::Start(PlorThreadRoutine startRoutine, void* param) {
  m_hThread = 0;
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return;
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_JOINABLE);
  const skelder::runtime::ThreadCreator creator = gThreadCreator.load();
  pthread_t thread = 0;
  void* const argument = param != nullptr ? param : this;
  const int rc = creator != nullptr ? creator(&thread, &attr, startRoutine, argument)
                                    : pthread_create(&thread, &attr, startRoutine, argument);
  pthread_attr_destroy(&attr);
  if (rc == 0) m_hThread = thread;
}

PlorThread::~PlorThread() {
  MethodTrace trace("PlorThread::~PlorThread()", MethodTrace::Form::kEntering);
  if (m_hThread != 0) {
    pthread_join(m_hThread, nullptr);
    m_hThread = 0;
  }
}

int PlorThread::Detach() {
  if (m_hThread == 0) return 0;
  pthread_detach(m_hThread);
  m_hThread = 0;
  return 1;
}

void PlorThread::Dump(const char* prefix) {
  const std::string name = DumpName(prefix, "PlorThread");
  DumpHeaderOf(name, *this);
  DumpMember(name, "m_hThread", m_hThread);
}

PlorLoopThread::PlorLoopThread(PlorThreadRoutine function, void* param, uint32_t intervalMs)
    : m_ThreadDone(false, true),
      m_ThreadDoneResp(false, true),
      m_pFunction(function),
      m_pParam(param),
      m_uIntervalMillisec(intervalMs) {
  Start(&PlorLoopThread::ThreadStart, this);
}

// The events go after this body, then the base destructor joins the thread.
PlorLoopThread::~PlorLoopThread() {
  MethodTrace trace("PlorLoopThread::~PlorLoopThread()", MethodTrace::Form::kEntering);
  m_ThreadDone.SetEvent();
  // Without a thread nobody would ever answer.
  if (m_hThread != 0) WaitForSingleObject(&m_ThreadDoneResp, INFINITE);
}

int PlorLoopThread::Detach() { return 0; }

void* PlorLoopThread::ThreadStart(void* loopThread) {
  auto* self = static_cast<PlorLoopThread*>(loopThread);
  MethodTrace trace("PlorLoopThread::ThreadStart()");
  skelder::platform::SleepMicroseconds(kLoopStartPauseMicros);
  void* result = nullptr;
  if (WaitForSingleObject(&self->m_ThreadDone, kLoopStartWaitMs) != WAIT_OBJECT_0) {
    do {
      result = self->m_pFunction(self->m_pParam);
    } while (WaitForSingleObject(&self->m_ThreadDone, self->m_uIntervalMillisec) !=
             WAIT_OBJECT_0);
  }
  self->m_ThreadDoneResp.SetEvent();
  return result;
}

void PlorLoopThread::Dump(const char* prefix) {
  const std::string name = DumpName(prefix, "PlorLoopThread");
  DumpHeaderOf(name, *this);
  PlorThread::Dump(name.c_str());
  DumpMember(name, "m_ThreadDone", m_ThreadDone);
  m_ThreadDone.Dump(name.c_str());
  DumpMember(name, "m_ThreadDoneResp", m_ThreadDoneResp);
  m_ThreadDoneResp.Dump(name.c_str());
  DumpMember(name, "m_pFunction", m_pFunction, reinterpret_cast<const void*>(m_pFunction));
  DumpMember(name, "m_pParam", m_pParam, static_cast<const void*>(m_pParam));
  DumpMember(name, "m_uIntervalMillisec", m_uIntervalMillisec,
             static_cast<unsigned>(m_uIntervalMillisec));
}
