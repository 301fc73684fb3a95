#include "vykmapi/ten_gig/ten_gig_bandwidth.h"

#include "vykmapi/base/mapi_log.h"
#include "vykmapi/native_access/vyk_native.h"

std::uint32_t GetPelrDynamicBW(AdapterRecord* rec, std::uint32_t* bandwidth, std::uint32_t* link_speed) {
  NativeBandwidth bw{};
  std::uint32_t s = vyk_native_get_npar_bw(rec->service_name, &bw);
  if (s != kNativeOk) {
    MapiDebugPrint(kLogError, "vyk_native_get_npar_bw()returns %d\n", static_cast<int>(s));
    return s;
  }
  *bandwidth = bw.maximum;
  s = vyk_native_get_link_speed(rec->service_name, link_speed);
  if (s != kNativeOk) {
    MapiDebugPrint(kLogError, " GetPelrDynamicBW vyk_native_get_link_speed()returns %d\n", static_cast<int>(s));
  }
  return s;
}

std::uint32_t SetPelrDynamicBW(AdapterRecord* rec, std::uint32_t bandwidth) {
  NativeBandwidth bw{};
  bw.maximum = bandwidth;
  const std::uint32_t s = vyk_native_set_npar_bw(rec->service_name, &bw);
  if (s != kNativeOk) MapiDebugPrint(kLogError, "vyk_native_set_npar_bw()returns %d\n", static_cast<int>(s));
  return s;
}
