#include <cerrno>

#include "platform/clock.h"
#include "runtime/dump.h"
#include "runtime/sync.h"

using skelder::runtime::DumpHeaderOf;
using skelder::runtime::DumpMember;
using skelder::runtime::DumpName;

namespace {

constexpr uint64_t kTimedLockPollMicros = 1000;

}  // namespace

CSyncObject::~CSyncObject() = default;

bool CSyncObject::IsLocked() {
  if (!Lock(0)) return true;
  Unlock();
  return false;
}

void CSyncObject::Dump(const char* prefix) {
  const std::string name = DumpName(prefix, "CSyncObject");
  DumpHeaderOf(name, *this);
}

CMutex::CMutex() { InitPosixMutexes(false); }

CMutex::CMutex(const char* /*name*/) { InitPosixMutexes(true); }

void CMutex::InitPosixMutexes(bool sharedRecursive) {
  if (sharedRecursive) {
    pthread_mutexattr_t attr;
    if (pthread_mutexattr_init(&attr) == 0) {
      bool made = pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED) == 0 &&
                  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE) == 0 &&
                  pthread_mutex_init(&m_accessMutex, &attr) == 0;
      if (made && pthread_mutex_init(&m_mutex, &attr) != 0) {
        pthread_mutex_destroy(&m_accessMutex);
        made = false;
      }
      pthread_mutexattr_destroy(&attr);
      if (made) return;
    }
  }
  // Default attributes, also when the shared or recursive attribute could not be set: the
  // owner test alone makes the mutex recursive.
  pthread_mutex_init(&m_accessMutex, nullptr);
  pthread_mutex_init(&m_mutex, nullptr);
}

CMutex::~CMutex() {
  pthread_mutex_destroy(&m_mutex);
  pthread_mutex_destroy(&m_accessMutex);
}

bool CMutex::CallerIsOwner() {
  pthread_mutex_lock(&m_accessMutex);
  const bool owner = m_owner != 0 && pthread_equal(m_owner, pthread_self());
  if (owner) ++m_uLockCount;
  pthread_mutex_unlock(&m_accessMutex);
  return owner;
}

void CMutex::TakeOwnership() {
  pthread_mutex_lock(&m_accessMutex);
  m_owner = pthread_self();
  ++m_uLockCount;
  pthread_mutex_unlock(&m_accessMutex);
}

bool CMutex::AtHeadOfQueue(pthread_t self) {
  pthread_mutex_lock(&m_accessMutex);
  const bool head = !m_trylockQueue.empty() && pthread_equal(m_trylockQueue.front(), self);
  pthread_mutex_unlock(&m_accessMutex);
  return head;
}

void CMutex::LeaveQueue(pthread_t self) {
  pthread_mutex_lock(&m_accessMutex);
  m_trylockQueue.remove_if([self](pthread_t t) { return pthread_equal(t, self) != 0; });
  pthread_mutex_unlock(&m_accessMutex);
}

bool CMutex::Lock(uint32_t timeoutMs) {
  if (CallerIsOwner()) return true;
  if (timeoutMs == INFINITE) {
    if (pthread_mutex_lock(&m_mutex) != 0) return false;
    TakeOwnership();
    return true;
  }
  const pthread_t self = pthread_self();
  pthread_mutex_lock(&m_accessMutex);
  m_trylockQueue.push_back(self);
  pthread_mutex_unlock(&m_accessMutex);
  for (uint32_t remaining = timeoutMs;; --remaining) {
    if (AtHeadOfQueue(self)) {
      const int rc = pthread_mutex_trylock(&m_mutex);
      if (rc == 0) {
        TakeOwnership();
        LeaveQueue(self);
        return true;
      }
      if (rc != EBUSY) break;
    }
    if (remaining == 0) break;
    skelder::platform::SleepMicroseconds(kTimedLockPollMicros);
  }
  LeaveQueue(self);
  return false;
}

bool CMutex::Unlock() {
  pthread_mutex_lock(&m_accessMutex);
  bool released = false;
  if (m_owner != 0 && pthread_equal(m_owner, pthread_self())) {
    --m_uLockCount;
    if (m_uLockCount == 0) {
      m_owner = 0;
      released = pthread_mutex_unlock(&m_mutex) == 0;
    }
  }
  pthread_mutex_unlock(&m_accessMutex);
  return released;
}

bool CMutex::IsLocked() {
  pthread_mutex_lock(&m_accessMutex);
  const bool locked = m_owner != 0;
  pthread_mutex_unlock(&m_accessMutex);
  return locked;
}

void CMutex::Dump(const char* prefix) {
  const std::string name = DumpName(prefix, "CMutex");
  DumpHeaderOf(name, *this);
  CSyncObject::Dump(name.c_str());
  DumpMember(name, "m_uLockCount", m_uLockCount, static_cast<unsigned>(m_uLockCount));
  DumpMember(name, "m_trylockQueue", m_trylockQueue);
  DumpMember(name, "m_accessMutex", m_accessMutex);
  DumpMember(name, "m_mutex", m_mutex);
}

CCriticalSection::~CCriticalSection() = default;

bool CCriticalSection::Lock(uint32_t /*timeoutMs*/) {
  CMutex::Lock(INFINITE);
  return true;
}

bool CCriticalSection::Unlock() { return CMutex::Unlock(); }

void CCriticalSection::Dump(const char* prefix) {
  const std::string name = DumpName(prefix, "CCriticalSection");
  DumpHeaderOf(name, *this);
  CMutex::Dump(name.c_str());
}
