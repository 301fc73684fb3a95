#include <vector>

#include "platform/clock.h"
#include "runtime/dump.h"
#include "runtime/sync.h"

using skelder::runtime::DumpHeaderOf;
using skelder::runtime::DumpMember;
using skelder::runtime::DumpName;

namespace {

constexpr uint64_t kPassIntervalMicros = 1000;

}  // namespace

CSingleLock::CSingleLock(CSyncObject* object, bool initialLock) : m_pObject(object) {
  if (initialLock) Lock(0);
}

CSingleLock::~CSingleLock() {
  if (m_bLockedObj) Unlock();
}

bool CSingleLock::Lock(uint32_t timeoutMs) {
  if (m_bLockedObj) return false;
  m_bLockedObj = m_pObject->Lock(timeoutMs);
  return m_bLockedObj;
}

bool CSingleLock::Unlock() {
  if (!m_bLockedObj) return true;
  const bool released = m_pObject->Unlock();
  m_bLockedObj = !released;
  return released;
}

bool CSingleLock::IsLocked() { return m_bLockedObj || m_pObject->IsLocked(); }

void CSingleLock::Dump(const char* prefix) {
  const std::string name = DumpName(prefix, "CSingleLock");
  DumpHeaderOf(name, *this);
  DumpMember(name, "m_pObject", m_pObject, static_cast<const void*>(m_pObject));
  if (m_pObject != nullptr) m_pObject->Dump(name.c_str());
  DumpMember(name, "m_bLockedObj", m_bLockedObj, static_cast<int>(m_bLockedObj));
}

uint32_t WaitForSingleObject(CSyncObject* object, uint32_t timeoutMs) {
  try {
    return object->Lock(timeoutMs) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
  } catch (...) {
    return WAIT_LOCK_EXCEPTION;
  }
}

uint32_t WaitForMultipleObjects(uint32_t count, CSyncObject* const* objects, bool waitAll,
                                uint32_t timeoutMs) {
  if (count == 0 || objects == nullptr) return WAIT_FAILED;
  std::vector<bool> held(count, false);
  uint32_t remaining = timeoutMs;
  for (;;) {
    for (uint32_t i = 0; i < count; ++i) {
      held[i] = WaitForSingleObject(objects[i], 0) == WAIT_OBJECT_0;
      if (held[i] && !waitAll) return i;
    }
    if (waitAll) {
      bool all = true;
      for (uint32_t i = 0; i < count; ++i) all = all && held[i];
      if (all) return WAIT_OBJECT_0;
      for (uint32_t i = 0; i < count; ++i) {
        if (held[i]) objects[i]->Unlock();
        held[i] = false;
      }
    }
    if (timeoutMs != INFINITE) {
      if (remaining == 0) return WAIT_TIMEOUT;
      if (--remaining == 0) return WAIT_TIMEOUT;
    }
    skelder::platform::SleepMicroseconds(kPassIntervalMicros);
  }
}

CMutex* CreateMutex() { return new CMutex(); }

CMutex* CreateMutexShared(const char* name) { return new CMutex(name); }

void CloseHandle(CSyncObject* object) { delete object; }

int LockHandle(CSyncObject* object, uint32_t timeoutMs) {
  if (object == nullptr) return 0;
  return object->Lock(timeoutMs) ? 1 : 0;
}

int ReleaseMutex(CSyncObject* object) {
  if (object == nullptr) return 0;
  return object->Unlock() ? 1 : 0;
}

int UnlockHandle(CSyncObject* object) { return object->Unlock() ? 1 : 0; }

int SetEvent(CEvent* event) { return event != nullptr && event->SetEvent() ? 1 : 0; }

int ResetEvent(CEvent* event) { return event != nullptr && event->ResetEvent() ? 1 : 0; }
