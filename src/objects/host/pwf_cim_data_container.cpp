#include "objects/host/pwf_cim_data_container.h"

#include <cstdio>

#include "objects/host/dv_host.h"
#include "platform/clock.h"
#include "runtime/dump.h"
#include "runtime/plor_timer.h"
#include "runtime/trace.h"

namespace skelder::objects {
namespace {

constexpr std::uint64_t kAccessRetryMicros = 100 * 1000;
constexpr const char* kAllClasses = "ALL";

CCriticalSection& ContainerLock() {
  static CCriticalSection lock;
  return lock;
}

PwfCIMDataContainer* gContainer = nullptr;

// Holds a lock for one scope.
class Locked {
 public:
  explicit Locked(CCriticalSection& cs) : mCs(cs) { mCs.Lock(INFINITE); }
  ~Locked() { mCs.Unlock(); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

 private:
  CCriticalSection& mCs;
};

std::string AccessKey(const char* className) {
  return className == nullptr || *className == '\0' ? std::string(kAllClasses) : std::string(className);
}

}  // namespace

PwfCIMDataContainerImp::PwfCIMDataContainerImp(PwfCIMDataContainer* apiObject) : mpApiObj(apiObject) {}

PwfCIMDataContainerImp::~PwfCIMDataContainerImp() {
  MethodTrace trace("PwfCIMDataContainerImp::~PwfCIMDataContainerImp()");
  DeleteAllJobThreads();
  if (mpHost) {
    Trace("PwfCIMDataContainerImp::~PwfCIMDataContainerImp(): deleting all instance providers");
    mpHost = nullptr;  // the holder goes before the host it points into
    DestroyDvHost();
  }
}

int PwfCIMDataContainerImp::refresh() {
  mpHost = GetDvHost();
  if (!mpHost) {
    Trace("PwfCIMDataContainerImp::refresh(): failed to get DvHost!!!");
    return 0;
  }
  mpHost->refresh(kDvRefreshAll);
  return 1;
}

void PwfCIMDataContainerImp::RefreshIfNeeded() {
  Locked locked(mRefreshCS);
  if (mbRefreshNeeded != 0 && refresh() == 1) mbRefreshNeeded = 0;
}

void PwfCIMDataContainerImp::SetRefreshNeeded(bool needed) { mbRefreshNeeded = needed ? 1 : 0; }

void PwfCIMDataContainerImp::GetHost(DvObjPtr& out) { out = mpHost; }

std::uint64_t PwfCIMDataContainerImp::AcquireAccess(const char* className, std::uint32_t retries) {
  const std::string key = AccessKey(className);
  for (std::uint64_t attempt = 0; attempt <= retries; ++attempt) {
    {
      Locked locked(mAccessMapCS);
      const bool free = key == kAllClasses ? mAccessMap.empty()
                                           : mAccessMap.count(kAllClasses) == 0 && mAccessMap.count(key) == 0;
      if (free) {
        const auto now = static_cast<std::uint64_t>(PlorTimer::NowMicroseconds());
        const std::uint64_t stamp = now == 0 ? 1 : now;
        mAccessMap[key] = stamp;
        return stamp;
      }
    }
    if (attempt < retries) platform::SleepMicroseconds(kAccessRetryMicros);
  }
  return 0;
}

int PwfCIMDataContainerImp::ReleaseAccess(const char* className, std::uint64_t timestamp) {
  Locked locked(mAccessMapCS);
  const auto found = mAccessMap.find(AccessKey(className));
  if (found == mAccessMap.end() || found->second != timestamp) return 0;
  mAccessMap.erase(found);
  return 1;
}

bool PwfCIMDataContainerImp::CreateJobThread(const char* name, PlorThreadRoutine routine, void* parameter) {
  Locked locked(mJobThreadsCS);
  if (mJobThreads.count(name) != 0) return false;
  mJobThreads[name] = std::make_unique<PlorThread>(routine, parameter);
  return true;
}

int PwfCIMDataContainerImp::DeleteJobThread(const char* name, bool stop) {
  Locked locked(mJobThreadsCS);
  const auto found = mJobThreads.find(name);
  if (found == mJobThreads.end()) return 0;
  if (stop) found->second->Detach();
  mJobThreads.erase(found);
  return 1;
}

void PwfCIMDataContainerImp::DeleteAllJobThreads() {
  Locked locked(mJobThreadsCS);
  if (!mJobThreads.empty()) {
    Trace("PwfCIMDataContainerImp::~PwfCIMDataContainerImp(): deleting all job threads");
  }
  mJobThreads.clear();
}

void PwfCIMDataContainerImp::Dump(const char* prefix) {
  const std::string name = runtime::DumpName(prefix, "PwfCIMDataContainerImp");
  runtime::DumpHeaderOf(name, *this);
  runtime::DumpMember(name, "mbRefreshNeeded", mbRefreshNeeded);
  runtime::DumpMember(name, "mpHost", mpHost);
  if (mpHost) mpHost->Dump(name.c_str());
  runtime::DumpMember(name, "mAccessMapCS", mAccessMapCS);
  runtime::DumpMember(name, "mJobThreads", mJobThreads);
  for (auto& [job, thread] : mJobThreads) {
    char member[512];
    std::snprintf(member, sizeof member, "%s.%s[%s]", name.c_str(), "mJobThreads", job.c_str());
    thread->Dump(member);
  }
  runtime::DumpMember(name, "mJobThreadsCS", mJobThreadsCS);
  runtime::DumpMember(name, "mpApiObj", mpApiObj);
}

PwfCIMDataContainer::PwfCIMDataContainer() : mpImp(new PwfCIMDataContainerImp(this)) {}
PwfCIMDataContainer::~PwfCIMDataContainer() { delete mpImp; }

void PwfCIMDataContainer::SetRefreshNeeded(bool needed) {
  if (mpImp != nullptr) mpImp->SetRefreshNeeded(needed);
}
void PwfCIMDataContainer::RefreshIfNeeded() {
  if (mpImp != nullptr) mpImp->RefreshIfNeeded();
}
void PwfCIMDataContainer::GetHost(DvObjPtr& out) {
  if (mpImp != nullptr) mpImp->GetHost(out);
}
std::uint64_t PwfCIMDataContainer::AcquireAccess(const char* className, std::uint32_t retries) {
  return mpImp == nullptr ? 0 : mpImp->AcquireAccess(className, retries);
}
int PwfCIMDataContainer::ReleaseAccess(const char* className, std::uint64_t timestamp) {
  return mpImp == nullptr ? 0 : mpImp->ReleaseAccess(className, timestamp);
}
bool PwfCIMDataContainer::CreateJobThread(const char* name, PlorThreadRoutine routine, void* parameter) {
  return mpImp != nullptr && mpImp->CreateJobThread(name, routine, parameter);
}
int PwfCIMDataContainer::DeleteJobThread(const char* name, bool stop) {
  return mpImp == nullptr ? 0 : mpImp->DeleteJobThread(name, stop);
}
void PwfCIMDataContainer::DeleteAllJobThreads() {
  if (mpImp != nullptr) mpImp->DeleteAllJobThreads();
}
void PwfCIMDataContainer::Dump(const char* prefix) {
  if (mpImp != nullptr) mpImp->Dump(prefix);
}

PwfCIMDataContainer* GetContainer(bool refreshIfNeeded) {
  Locked locked(ContainerLock());
  if (gContainer == nullptr) gContainer = new PwfCIMDataContainer();
  if (refreshIfNeeded) gContainer->RefreshIfNeeded();
  DvObjPtr host;
  gContainer->GetHost(host);
  if (host) return gContainer;
  delete gContainer;
  gContainer = nullptr;
  return nullptr;
}

void DestroyContainer() {
  MethodTrace trace("DestroyContainer()");
  PwfCIMDataContainer* container = nullptr;
  {
    Locked locked(ContainerLock());
    container = gContainer;
  }
  if (container == nullptr) return;
  container->DeleteAllJobThreads();
  Locked locked(ContainerLock());
  delete gContainer;
  gContainer = nullptr;
}

PwfCIMAccessGuard::PwfCIMAccessGuard(const char* className, std::uint32_t retries) {
  PwfCIMDataContainer* container = GetContainer(false);
  if (container == nullptr) return;
  mTimestamp = container->AcquireAccess(className, retries);
  if (mTimestamp != 0) mClassName = className == nullptr ? "" : className;
}

PwfCIMAccessGuard::~PwfCIMAccessGuard() {
  if (mTimestamp == 0) return;
  PwfCIMDataContainer* container = GetContainer(false);
  if (container != nullptr) container->ReleaseAccess(mClassName.c_str(), mTimestamp);
}

}  // namespace skelder::objects
