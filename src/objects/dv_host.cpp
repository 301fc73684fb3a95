#include "objects/dv_host.h"

#include "objects/dv_plor_obj_imp.h"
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

DvHost::DvHost() : DvPlorObj(kDvHostObject) {}

DvResult DvHost::refresh(std::uint32_t flags) {
  return Forward<DvPlorObjImp>("DvHost::refresh", &DvPlorObjImp::refresh, flags);
}

DvObjPtr GetDvHost() {
  DvObjPtr holder;
  if (!HostLock().Lock(INFINITE)) return holder;
  if (gHost == nullptr) {
    gHost = new DvHost();
    gHost->refresh(kDvRefreshAll);
  }
  DvHost* host = gHost;
  HostLock().Unlock();
  holder = host;
  return holder;
}

void DestroyDvHost() {
  MethodTrace trace("DestroyDvHost()");
  HostLock().Lock(INFINITE);
  delete gHost;
  gHost = nullptr;
  HostLock().Unlock();
}

}  // namespace skelder::objects
