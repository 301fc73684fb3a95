#include "vykmapi/core/ethtool_access.h"

#include <linux/sockios.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

#include "platform/sys.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/native_access/vyk_native.h"
#include "vykmapi/vykmapi.h"

namespace {

bool IsNativeTenGig(const AdapterRecord* rec) { return rec->native_kind == kNativeTenGig; }

// Sends one command record; the record's first u32 is its command code.
int Send(const AdapterRecord* rec, void* record) {
  InterfaceRequest ifr;
  FillInterfaceRequest(&ifr, rec->service_name, record);
  return send_ethtool_ioctl(rec, &ifr);
}

template <typename Record>
int Request(const AdapterRecord* rec, std::uint32_t command, Record* record) {
  record->cmd = command;
  return Send(rec, record);
}

int GetValue(const AdapterRecord* rec, std::uint32_t command, std::uint32_t* data) {
  ethtool_value v{};
  const int rc = Request(rec, command, &v);
  if (rc >= 0) *data = v.data;
  return rc;
}

}  // namespace

int send_ethtool_ioctl(const AdapterRecord* rec, InterfaceRequest* ifr) {
  const int fd = OpenDriverNode(rec->service_name);
  if (fd < 0) {
    MapiDebugPrint(kLogError, "send_ethtool_ioctl: open() for %s failed! %s\n", rec->service_name,
                   std::strerror(errno));
    return -1;
  }
  const int rc = skelder::platform::Ioctl(fd, SIOCETHTOOL, ifr);
  if (rc < 0) {
    const int err = errno;
    std::uint32_t command = 0;
    if (ifr->data != nullptr) std::memcpy(&command, ifr->data, sizeof command);
    MapiDebugPrint(kLogError, "send_ethtool_ioctl: ioctl() for %s: cmd = 0x%x! errno = %d, %s, err = %d\n",
                   rec->service_name, command, err, std::strerror(err), rc);
    errno = err;
  }
  skelder::platform::Close(fd);
  return rc;
}

int EthtoolGetSettingsInfo(const AdapterRecord* rec, ethtool_cmd* settings) {
  return Request(rec, ETHTOOL_GSET, settings);
}

int EthtoolGetLinkStatus(const AdapterRecord* rec, std::uint32_t* link) {
  std::uint32_t data = 0;
  const int rc = GetValue(rec, ETHTOOL_GLINK, &data);
  *link = rc >= 0 && data != 0 ? 1 : 0;
  return rc;
}

int EthtoolGetChecksumOffloadInfo(const AdapterRecord* rec, std::uint32_t* rx, std::uint32_t* tx) {
  *rx = 0;
  *tx = 0;
  if (GetValue(rec, ETHTOOL_GRXCSUM, rx) < 0) return -1;
  if (GetValue(rec, ETHTOOL_GTXCSUM, tx) < 0) return -1;
  return 0;
}

int EthtoolGetScatterGatherInfo(const AdapterRecord* rec, std::uint32_t* sg) {
  return GetValue(rec, ETHTOOL_GSG, sg) < 0 ? -1 : 0;
}

int EthtoolGetTcpSegOffloadInfo(const AdapterRecord* rec, std::uint32_t* tso) {
  if (IsNativeTenGig(rec)) {
    std::uint32_t flags[3] = {};
    if (vyk_native_get_tso(rec->service_name, flags) != kNativeOk) return -1;
    *tso = flags[1];
    return 0;
  }
  return GetValue(rec, ETHTOOL_GTSO, tso) < 0 ? -1 : 0;
}

int EthtoolGetWolInfo(const AdapterRecord* rec, ethtool_wolinfo* wol) { return Request(rec, ETHTOOL_GWOL, wol); }

int NicSupportedWolMagic(const AdapterRecord* rec, std::uint32_t* supported) {
  if (IsNativeTenGig(rec)) {
    std::uint32_t answer = 0;
    if (vyk_native_get_wol(rec->service_name, &answer) != kNativeOk) return -1;
    *supported = answer;
    return 0;
  }
  ethtool_wolinfo wol{};
  const int rc = EthtoolGetWolInfo(rec, &wol);
  *supported = rc >= 0 && (wol.supported & kWakeMagic) != 0 ? 1 : 0;
  return rc;
}

int EthtoolGetIntCoalesceInfo(const AdapterRecord* rec, ethtool_coalesce* coalesce) {
  return Request(rec, ETHTOOL_GCOALESCE, coalesce);
}

int EthtoolGetFlowControlInfo(const AdapterRecord* rec, ethtool_pauseparam* pause) {
  if (IsNativeTenGig(rec)) {
    std::uint32_t words[3] = {};
    if (vyk_native_get_pause_param(rec->service_name, words) != kNativeOk) return -1;
    pause->autoneg = words[0];
    pause->rx_pause = words[1];
    pause->tx_pause = words[2];
    return 0;
  }
  return Request(rec, ETHTOOL_GPAUSEPARAM, pause);
}

int EthtoolGetRingBufferInfo(const AdapterRecord* rec, ethtool_ringparam* ring) {
  std::memset(ring, 0, sizeof *ring);
  if (IsNativeTenGig(rec)) {
    std::uint32_t sizes[8] = {};
    if (vyk_native_get_ring_param(rec->service_name, sizes) != kNativeOk) return -1;
    std::memcpy(reinterpret_cast<std::uint8_t*>(ring) + offsetof(ethtool_ringparam, rx_max_pending), sizes, sizeof sizes);
    return 0;
  }
  return Request(rec, ETHTOOL_GRINGPARAM, ring);
}

int EthtoolSetRingBufferInfo(const AdapterRecord* rec, const ethtool_ringparam* ring) {
  if (IsNativeTenGig(rec)) {
    std::uint32_t sizes[8];
    std::memcpy(sizes, reinterpret_cast<const std::uint8_t*>(ring) + offsetof(ethtool_ringparam, rx_max_pending), sizeof sizes);
    return vyk_native_set_ring_param(rec->service_name, sizes) == kNativeOk ? 0 : -1;
  }
  ethtool_ringparam copy = *ring;
  return Request(rec, ETHTOOL_SRINGPARAM, &copy);
}

int EthtoolSetSettings(const AdapterRecord* rec, ethtool_cmd* settings) { return Request(rec, ETHTOOL_SSET, settings); }

int EthtoolSetWol(const AdapterRecord* rec, ethtool_wolinfo* wol) { return Request(rec, ETHTOOL_SWOL, wol); }

int EthtoolSetIntCoalesce(const AdapterRecord* rec, ethtool_coalesce* coalesce) {
  return Request(rec, ETHTOOL_SCOALESCE, coalesce);
}

int EthtoolSetPause(const AdapterRecord* rec, ethtool_pauseparam* pause) {
  return Request(rec, ETHTOOL_SPAUSEPARAM, pause);
}

int EthtoolSetValue(const AdapterRecord* rec, std::uint32_t command, std::uint32_t data) {
  ethtool_value v{};
  v.data = data;
  return Request(rec, command, &v);
}

int EthtoolSetSpeedWithBW(const AdapterRecord* rec, std::int32_t max_bw_percent) {
  ethtool_cmd settings{};
  const int rc = EthtoolGetSettingsInfo(rec, &settings);
  if (rc < 0) return rc;
  const std::uint32_t percent = static_cast<std::uint32_t>(max_bw_percent) & 0xFFFF;
  settings.speed = static_cast<std::uint16_t>(percent * settings.speed / 100);
  return EthtoolSetSettings(rec, &settings);
}

int IsNumericString(const char* text) {
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return 0;
  }
  return 1;
}

std::uint32_t vyk_chk_drvr_for_nvm_cfg(const AdapterRecord* rec, std::uint32_t* use_legacy) {
  if (rec == nullptr || use_legacy == nullptr) {
    MapiDebugPrint(kLogError, "vyk_chk_drvr_for_nvm_cfg() Invalid Input Parameter\n");
    return VYKMAPI_INVALID_PARAMETER;
  }
  *use_legacy = rec->drv_major <= 2 || (rec->drv_major == 3 && rec->drv_minor < 50) ? 1 : 0;
  return VYKMAPI_OK;
}

std::uint32_t vyk_chk_drvr_for_nvm_default_restore(const AdapterRecord* rec, std::uint32_t* supported) {
  if (rec == nullptr || supported == nullptr) {
    MapiDebugPrint(kLogError, "vyk_chk_drvr_for_nvm_default_restore() Invalid Input Parameter\n");
    return VYKMAPI_INVALID_PARAMETER;
  }
  const bool older = rec->drv_major <= 2 ||
                     (rec->drv_major == 3 && (rec->drv_minor < 50 || (rec->drv_minor == 50 && rec->drv_build < 11)));
  *supported = older ? 0 : 1;
  return VYKMAPI_OK;
}
