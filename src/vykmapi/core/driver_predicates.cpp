#include "vykmapi/core/driver_predicates.h"

#include <strings.h>

#include <cstring>

namespace {

bool DriverIs(const AdapterRecord* rec, const char* name) { return std::strcmp(rec->driver_name, name) == 0; }

}  // namespace

int IsSupportedDriver(const AdapterRecord* rec) {
  if (rec->native_kind == kNativeTenGig || rec->native_kind == kNativeCurrent) return 1;
  return DriverIs(rec, "pwf2") || DriverIs(rec, "pwf2x") ? 1 : 0;
}

int IsEthtoolDriver(const AdapterRecord* rec) {
  if (DriverIs(rec, "ruvd")) {
    return rec->drv_major > 3 || (rec->drv_major == 3 && rec->drv_minor > 36) ? 1 : 0;
  }
  return IsSupportedDriver(rec);
}

int CanUseEthtoolGlink(const AdapterRecord* rec) {
  return DriverIs(rec, "ruvd") && std::strcmp(rec->info.driver_version, "0.97") == 0 ? 0 : 1;
}

int IsGallnicVersionAtLeast7412(const AdapterRecord* rec) {
  if (!DriverIs(rec, "gallnic")) return 0;
  if (rec->drv_major != 7) return rec->drv_major > 7 ? 1 : 0;
  if (rec->drv_minor != 4) return rec->drv_minor > 4 ? 1 : 0;
  return rec->drv_build >= 12 ? 1 : 0;
}

int IsCopperMedia(const AdapterRecord* rec) { return rec->media_type == 1 ? 1 : 0; }

bool IsGallnicDriver(const AdapterRecord* rec) { return ::strcasecmp(rec->driver_name, "gallnic") == 0; }
