#pragma once
// Synchronisation objects in the manner of the Windows API, built on POSIX threads: a recursive
// mutex whose timed lock serves its waiters in order of arrival, a critical section that always
// waits without limit, an event with manual or automatic reset, a scoped holder, and the wait and
// handle calls over them. Timeouts are milliseconds; INFINITE waits without limit. Every timed
// wait runs on the platform clock (platform/clock.h).

#include <pthread.h>

#include <cstdint>
#include <list>

inline constexpr uint32_t INFINITE = 0xFFFFFFFF;
inline constexpr uint32_t WAIT_OBJECT_0 = 0;
inline constexpr uint32_t WAIT_TIMEOUT = 258;
// WaitForSingleObject: the object's Lock threw.
inline constexpr uint32_t WAIT_LOCK_EXCEPTION = 255;
// WaitForMultipleObjects: no objects to wait for.
inline constexpr uint32_t WAIT_FAILED = 0xFFFFFFFF;

class CSyncObject {
 public:
  virtual bool Lock(uint32_t timeoutMs) = 0;
  virtual bool Unlock() = 0;
  virtual void Dump(const char* prefix);
  virtual ~CSyncObject();
  // Locked when Lock(0) fails; otherwise the lock just taken is given back.
  virtual bool IsLocked();
};

// Marker base of the mutex family.
class cmutex {};

class CMutex : public CSyncObject, public cmutex {
 public:
  // Both POSIX mutexes with default attributes; recursion is handled by the owner test.
  CMutex();
  // Both POSIX mutexes process-shared and recursive (the name is not used).
  explicit CMutex(const char* name);
  ~CMutex() override;
  CMutex(const CMutex&) = delete;
  CMutex& operator=(const CMutex&) = delete;

  // True when the caller now holds the mutex. The owner always succeeds (one more level);
  // INFINITE blocks; any other timeout makes at most timeoutMs + 1 attempts 1 ms apart, and
  // only the oldest timed waiter attempts, so timed waiters are served in order of arrival.
  bool Lock(uint32_t timeoutMs) override;
  // True when this call released the mutex; false for a caller that is not the owner and while
  // the owner still holds further levels.
  bool Unlock() override;
  void Dump(const char* prefix) override;
  bool IsLocked() override;

 private:
  void InitPosixMutexes(bool sharedRecursive);
  bool CallerIsOwner();
  void TakeOwnership();
  bool AtHeadOfQueue(pthread_t self);
  void LeaveQueue(pthread_t self);

  uint32_t m_uLockCount = 0;
  pthread_t m_owner = 0;
  std::list<pthread_t> m_trylockQueue;
  pthread_mutex_t m_accessMutex;
  pthread_mutex_t m_mutex;
};

class CCriticalSection : public CMutex {
 public:
  CCriticalSection() = default;
  ~CCriticalSection() override;
  // Waits without limit whatever the timeout; always true.
  bool Lock(uint32_t timeoutMs) override;
  bool Unlock() override;
  void Dump(const char* prefix) override;
};

class CEvent : public CSyncObject {
 public:
  CEvent(bool initialState, bool manualReset);
  ~CEvent() override;
  CEvent(const CEvent&) = delete;
  CEvent& operator=(const CEvent&) = delete;

  // Waits until the event is signalled or the timeout has passed; spurious wake-ups do not end
  // the wait. An auto-reset event is consumed by every successful Lock.
  bool Lock(uint32_t timeoutMs) override;
  // Auto-reset only: the thread whose Lock last succeeded signals the event again.
  bool Unlock() override;
  void Dump(const char* prefix) override;
  bool IsLocked() override;

  // Manual reset wakes every waiter, auto reset one.
  bool SetEvent();
  // Manual reset only (an auto-reset event answers false and stays as it is).
  bool ResetEvent();
  // Releases the waiters present at this moment (manual reset: all of them, auto reset: one)
  // and leaves the event not signalled.
  bool PulseEvent();

 private:
  pthread_mutex_t m_mutex;
  pthread_cond_t m_cond;
  pthread_t m_ownerThread = 0;
  bool m_bSignalled;
  bool m_bManualReset;
  // Bumped by every pulse that found waiters; a waiter that sees it change was present.
  uint64_t m_pulseGeneration = 0;
  // Auto reset: how many present waiters the last pulse may still release (0 or 1).
  uint32_t m_pulseReleases = 0;
  uint32_t m_waiters = 0;
};

class CSingleLock {
 public:
  // With initialLock, tries once without waiting.
  CSingleLock(CSyncObject* object, bool initialLock);
  virtual ~CSingleLock();
  virtual void Dump(const char* prefix);
  CSingleLock(const CSingleLock&) = delete;
  CSingleLock& operator=(const CSingleLock&) = delete;

  // False when this holder already holds the object.
  bool Lock(uint32_t timeoutMs);
  // True when not holding; otherwise the object's Unlock.
  bool Unlock();
  bool IsLocked();

 private:
  CSyncObject* m_pObject;
  bool m_bLockedObj = false;
};

// Holds an object for one scope, waiting without limit.
class ScopedSyncLock {
 public:
  explicit ScopedSyncLock(CSyncObject& object) : m_object(object) { m_object.Lock(INFINITE); }
  ~ScopedSyncLock() { m_object.Unlock(); }
  ScopedSyncLock(const ScopedSyncLock&) = delete;
  ScopedSyncLock& operator=(const ScopedSyncLock&) = delete;

 private:
  CSyncObject& m_object;
};

// 0 when the object's Lock succeeded, WAIT_TIMEOUT when it did not, WAIT_LOCK_EXCEPTION when it
// threw.
uint32_t WaitForSingleObject(CSyncObject* object, uint32_t timeoutMs);
// Polls the objects every millisecond. Waiting for any: the index of the first object obtained.
// Waiting for all: 0 once every object is held (partial grabs are given back between passes).
// WAIT_TIMEOUT when the time ran out.
uint32_t WaitForMultipleObjects(uint32_t count, CSyncObject* const* objects, bool waitAll,
                                uint32_t timeoutMs);

CMutex* CreateMutex();
CMutex* CreateMutexShared(const char* name);
void CloseHandle(CSyncObject* object);
int LockHandle(CSyncObject* object, uint32_t timeoutMs);
int ReleaseMutex(CSyncObject* object);
int UnlockHandle(CSyncObject* object);

int SetEvent(CEvent* event);
int ResetEvent(CEvent* event);
