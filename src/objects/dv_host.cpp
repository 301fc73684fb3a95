#include "objects/dv_host.h"

#include "runtime/plor_timer.h"
#include "runtime/sync.h"

namespace skelder::objects {
namespace {

CCriticalSection& HostLock() {
  static CCriticalSection lock;
  return lock;
}

DvHost* gHost = nullptr;

}  // namespace

std::uint32_t DvPlorObj::AddRef() { return ++mRefs; }

std::uint32_t DvPlorObj::Release() {
  if (mRefs > 0) --mRefs;
  return mRefs;
}

void GetDvHost(DvObjPtr& holder) {
  holder = nullptr;
  if (!HostLock().Lock(INFINITE)) return;
  if (gHost == nullptr) gHost = new DvHost();
  gHost->AddRef();
  holder = gHost;
  HostLock().Unlock();
}

void DestroyDvHost() {
  MethodTrace trace("DestroyDvHost()");
  HostLock().Lock(INFINITE);
  delete gHost;
  gHost = nullptr;
  HostLock().Unlock();
}

}  // namespace skelder::objects
