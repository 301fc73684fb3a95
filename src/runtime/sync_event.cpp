#include "platform/clock.h"
#include "runtime/dump.h"
#include "runtime/sync.h"

using skelder::runtime::DumpHeaderOf;
using skelder::runtime::DumpMember;
using skelder::runtime::DumpName;

CEvent::CEvent(bool initialState, bool manualReset)
    : m_bSignalled(initialState), m_bManualReset(manualReset) {
  pthread_mutex_init(&m_mutex, nullptr);
  pthread_cond_init(&m_cond, nullptr);
}

CEvent::~CEvent() {
  pthread_cond_destroy(&m_cond);
  pthread_mutex_destroy(&m_mutex);
}

bool CEvent::Lock(uint32_t timeoutMs) {
  pthread_mutex_lock(&m_mutex);
  if (!m_bSignalled) {
    const int64_t deadline =
        timeoutMs == INFINITE
            ? skelder::platform::kNoDeadline
            : skelder::platform::NowMicroseconds() + static_cast<int64_t>(timeoutMs) * 1000;
    const uint64_t generation = m_pulseGeneration;
    bool pulsed = false;
    bool timedOut = false;
    ++m_waiters;
    // The state is checked once more after the deadline, so a signal that came with it counts.
    while (!m_bSignalled) {
      if (m_pulseGeneration != generation && (m_bManualReset || m_pulseReleases > 0)) {
        if (!m_bManualReset) --m_pulseReleases;
        pulsed = true;
        break;
      }
      if (timedOut) break;
      timedOut = skelder::platform::WaitCondition(&m_cond, &m_mutex, deadline) != 0;
    }
    --m_waiters;
    if (!m_bSignalled && !pulsed) {
      pthread_mutex_unlock(&m_mutex);
      return false;
    }
  }
  if (!m_bManualReset) m_bSignalled = false;
  m_ownerThread = pthread_self();
  pthread_mutex_unlock(&m_mutex);
  return true;
}

bool CEvent::Unlock() {
  if (m_bManualReset) return false;
  pthread_mutex_lock(&m_mutex);
  bool released = false;
  if (m_ownerThread != 0 && pthread_equal(m_ownerThread, pthread_self())) {
    m_ownerThread = 0;
    m_bSignalled = true;
    pthread_cond_signal(&m_cond);
    released = true;
  }
  pthread_mutex_unlock(&m_mutex);
  return released;
}

bool CEvent::IsLocked() {
  pthread_mutex_lock(&m_mutex);
  const bool locked = m_ownerThread != 0;
  pthread_mutex_unlock(&m_mutex);
  return locked;
}

bool CEvent::SetEvent() {
  pthread_mutex_lock(&m_mutex);
  m_bSignalled = true;
  if (m_bManualReset) {
    pthread_cond_broadcast(&m_cond);
  } else {
    pthread_cond_signal(&m_cond);
  }
  pthread_mutex_unlock(&m_mutex);
  return true;
}

bool CEvent::ResetEvent() {
  if (!m_bManualReset) return false;
  pthread_mutex_lock(&m_mutex);
  m_bSignalled = false;
  pthread_mutex_unlock(&m_mutex);
  return true;
}

bool CEvent::PulseEvent() {
  pthread_mutex_lock(&m_mutex);
  if (m_waiters > 0) {
    ++m_pulseGeneration;
    m_pulseReleases = 1;
    // Every present waiter wakes and looks; a manual-reset pulse releases them all, an
    // auto-reset pulse the first to look.
    pthread_cond_broadcast(&m_cond);
  }
  m_bSignalled = false;
  pthread_mutex_unlock(&m_mutex);
  return true;
}

void CEvent::Dump(const char* prefix) {
  const std::string name = DumpName(prefix, "CEvent");
  DumpHeaderOf(name, *this);
  CSyncObject::Dump(name.c_str());
  DumpMember(name, "m_bManualReset", m_bManualReset, static_cast<int>(m_bManualReset));
  DumpMember(name, "m_mutex", m_mutex);
  DumpMember(name, "m_cond", m_cond);
  DumpMember(name, "m_ownerThread", m_ownerThread);
  DumpMember(name, "m_bSignalled", m_bSignalled, static_cast<int>(m_bSignalled));
}
