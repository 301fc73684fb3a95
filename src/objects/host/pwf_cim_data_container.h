#pragma once
// A process-wide container for providers that serve the device data to several threads: it holds
// the host, grants access to the data per object class (or to all of it) and keeps named job
// threads. Nothing of the tool itself uses it.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "objects/base/dv_obj_ptr.h"
#include "runtime/sync.h"
#include "runtime/threads.h"

namespace skelder::objects {

class PwfCIMDataContainer;

class PwfCIMDataContainerImp {
 public:
  explicit PwfCIMDataContainerImp(PwfCIMDataContainer* apiObject);
  ~PwfCIMDataContainerImp();
  PwfCIMDataContainerImp(const PwfCIMDataContainerImp&) = delete;
  PwfCIMDataContainerImp& operator=(const PwfCIMDataContainerImp&) = delete;

  // Takes the host and refreshes it: 1, or 0 without a host.
  int refresh();
  void RefreshIfNeeded();
  void SetRefreshNeeded(bool needed);
  void GetHost(DvObjPtr& out);
  // The grant's timestamp (microseconds), or 0 when every attempt was refused.
  std::uint64_t AcquireAccess(const char* className, std::uint32_t retries);
  int ReleaseAccess(const char* className, std::uint64_t timestamp);
  bool CreateJobThread(const char* name, PlorThreadRoutine routine, void* parameter);
  int DeleteJobThread(const char* name, bool stop);
  void DeleteAllJobThreads();
  void Dump(const char* prefix);

 private:
  std::uint8_t mbRefreshNeeded = 1;
  CCriticalSection mRefreshCS;
  DvObjPtr mpHost;
  std::map<std::string, std::uint64_t> mAccessMap;
  CCriticalSection mAccessMapCS;
  std::map<std::string, std::unique_ptr<PlorThread>> mJobThreads;
  CCriticalSection mJobThreadsCS;
  PwfCIMDataContainer* mpApiObj;
};

class PwfCIMDataContainer {
 public:
  PwfCIMDataContainer();
  ~PwfCIMDataContainer();
  PwfCIMDataContainer(const PwfCIMDataContainer&) = delete;
  PwfCIMDataContainer& operator=(const PwfCIMDataContainer&) = delete;

  void SetRefreshNeeded(bool needed);
  void RefreshIfNeeded();
  void GetHost(DvObjPtr& out);
  std::uint64_t AcquireAccess(const char* className, std::uint32_t retries);
  int ReleaseAccess(const char* className, std::uint64_t timestamp);
  bool CreateJobThread(const char* name, PlorThreadRoutine routine, void* parameter);
  int DeleteJobThread(const char* name, bool stop);
  void DeleteAllJobThreads();
  bool IsValid() const { return mpImp != nullptr; }
  void Dump(const char* prefix);

 private:
  PwfCIMDataContainerImp* mpImp;
};

// The container, created on first use (refreshed when asked); null when there is no host.
PwfCIMDataContainer* GetContainer(bool refreshIfNeeded);
void DestroyContainer();

// Access to one object class (empty: to everything) for the guard's life.
class PwfCIMAccessGuard {
 public:
  PwfCIMAccessGuard(const char* className, std::uint32_t retries);
  ~PwfCIMAccessGuard();
  PwfCIMAccessGuard(const PwfCIMAccessGuard&) = delete;
  PwfCIMAccessGuard& operator=(const PwfCIMAccessGuard&) = delete;
  bool Granted() const { return mTimestamp != 0; }

 private:
  std::string mClassName;
  std::uint64_t mTimestamp = 0;
};

}  // namespace skelder::objects
