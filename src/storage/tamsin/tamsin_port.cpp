// libtamsin's port queries: the FCoE port (from the cached records), a virtual N_Port with its
// forwarder (refreshed from its driver) and a virtual N_Port's traffic counters.

#include <cstddef>
#include <cstring>

#include "storage/alloc.h"
#include "storage/api_status.h"
#include "storage/backend.h"
#include "storage/database.h"
#include "storage/port_codes.h"
#include "storage/port_fill.h"
#include "tamsin.h"
#include "tamsin_link_state.h"

namespace skelder::storage {
namespace {

static_assert(offsetof(TAMSIN_FCOE_INFO, MAC) == 245 && offsetof(TAMSIN_FCOE_INFO, MTU) == 267 &&
              offsetof(TAMSIN_FCOE_INFO, VlanID) == 400 && offsetof(TAMSIN_FCOE_INFO, FWVersion) == 424 &&
              offsetof(TAMSIN_FCOE_INFO, PCIESpeed) == 460 && offsetof(TAMSIN_FCOE_INFO, MFWVersion) == 476);
static_assert(offsetof(TAMSIN_VNPORT_INFO, FabricName) == 50 && offsetof(TAMSIN_VNPORT_INFO, PortFCID) == 80 &&
              offsetof(TAMSIN_VNPORT_INFO, KeepAliveTimeout) == 92 && offsetof(TAMSIN_VNPORT_INFO, PortState) == 112 &&
              offsetof(TAMSIN_VNPORT_INFO, NpivIndex) == 132 && offsetof(TAMSIN_VNPORT_INFO, HbaName) == 136);
static_assert(offsetof(TAMSIN_PORT_STATS, RxFCoEFrames) == 4 && offsetof(TAMSIN_PORT_STATS, LinkFailures) == 236);

void FillFcoe(TAMSIN_FCOE_INFO& out, const priv_db& pdb, const hw_info& hw) {
  fill_port_hardware(out, hw);
  std::memcpy(out.MAC, pdb.mac, sizeof out.MAC);
  name_bytes(pdb.wwnn, out.WWNN);
  name_bytes(pdb.wwpn, out.WWPN);
  out.MTU = pdb.mtu;
  out.VlanID = pdb.vlan;
  out.NpivCount = hw.npiv_count;
}

void FillVnPort(TAMSIN_VNPORT_INFO& out, const priv_db& pdb, const fcoe_fcf_info& fcf, bool on_channel) {
  name_bytes(pdb.wwnn, out.WWNN);
  name_bytes(pdb.wwpn, out.WWPN);
  name_bytes(pdb.parent != nullptr ? pdb.parent->wwpn : pdb.wwpn, out.ParentWWPN);
  name_bytes(fcf.fabric_name, out.FabricName);
  std::memcpy(out.FcfMAC, fcf.fcf_mac, sizeof out.FcfMAC);
  out.PortFCID = pdb.port_id;
  out.FCMap = fcf.fc_map;
  out.FabricVlan = static_cast<u16>(pdb.vlan & 0xFFFF);
  out.FabricPriority = fcf.priority;
  out.PortType = pdb.port_type == FC_PORTTYPE_NPIV ? 1 : 0;
  out.KeepAliveTimeout = fcf.ka_timeout;
  out.PortSpeed = pdb.port_speed;
  name_bytes(fcf.switch_name, out.SwitchName);
  // A node port's state is the one the link probe stored.
  out.PortState = on_channel ? fc_port_state(pdb.port_state) : pdb.port_state;
  out.PortSupportedSpeed = pdb.port_sup_speed;
  out.TgtCount = pdb.tgt_cnt;
  out.FcfCount = pdb.fcf_cnt;
  out.NpivIndex = pdb.npiv_index;
  if (out.Version == 2) copy_text(out.HbaName, pdb.hba_name);
}

union PortReply {
  fcoe_port_info_10g ten_gig;
  fcoe_port_info_current current;
};

}  // namespace
}  // namespace skelder::storage

using namespace skelder::storage;

extern "C" {

TAMSIN_STATUS TAMSIN_GetFcoeInfo(uint32_t Handle, TAMSIN_FCOE_INFO* pFcoeInfo) {
  const char* fn = "GetFcoeInfo";
  priv_db* pdb = get_pdb_from_user_handle(Handle);
  if (pdb == nullptr || pdb->hw_info == nullptr) return api_fail(fn, Handle, kStGeneral, "get pdb failed.");
  if (pFcoeInfo == nullptr) return api_fail(fn, Handle, kStInvalidParameter, "invalid parameter.");
  FillFcoe(*pFcoeInfo, *pdb, *pdb->hw_info);
  return kOk;
}

TAMSIN_STATUS TAMSIN_GetVNPortInfo(uint32_t Handle, uint32_t NpivIndex, TAMSIN_VNPORT_INFO* pVNPortInfo) {
  const char* fn = "GetVNPortInfo";
  if (pVNPortInfo == nullptr) return api_fail(fn, Handle, kStInvalidParameter, "invalid parameter.");
  priv_db* pdb = get_vn_pdb_from_user_handle(Handle, NpivIndex);
  if (pdb == nullptr || pdb->hw_info == nullptr) return api_fail(fn, Handle, kStGeneral, "get pdb failed.");
  Backend b = backend_of(*pdb);
  bool traced = b.kind == BackendKind::kChannelCurrent;
  if (traced) ApiLine(kDbgTrace, fn, Handle).text("callin native port info.");
  PortReply port{};
  u32 stat = 0;
  u32 r = backend_port_info(b, &port, &stat);
  if (r != 0 || stat != 0) return request_failure(fn, Handle, "port info failed, stat=", r, stat);
  const fcoe_port_body& fc = port.ten_gig.fc;
  pdb->port_id = fc.portid;
  pdb->port_state = fc.link_state;
  pdb->port_sup_speed = fc.port_sup_speed;
  pdb->port_speed = fc.port_speed;
  pdb->tgt_cnt = fc.tgt_cnt;
  if (!b.on_channel()) tamsin_get_pwf2fc_link_state(pdb);

  fcoe_fcf_info fcf{};
  if (pdb->fcf_cnt != 0) {
    if (traced) ApiLine(kDbgTrace, fn, Handle).text("callin native fcf info.");
    r = backend_fcf_info(b, &fcf, &stat);
    if (r != 0 || stat != 0) return request_failure(fn, Handle, "fcf info failed, stat=", r, stat);
  }
  FillVnPort(*pVNPortInfo, *pdb, fcf, b.on_channel());
  return kOk;
}

TAMSIN_STATUS TAMSIN_GetPortStats(uint32_t Handle, uint32_t NpivIndex, TAMSIN_PORT_STATS* pStats) {
  const char* fn = "GetPortStats";
  if (pStats == nullptr) return api_fail(fn, Handle, kStInvalidParameter, "invalid parameter.");
  priv_db* pdb = get_vn_pdb_from_user_handle(Handle, NpivIndex);
  if (pdb == nullptr || pdb->hw_info == nullptr) return api_fail(fn, Handle, kStGeneral, "get pdb failed.");
  Backend b = backend_of(*pdb);
  auto* stats = static_cast<fcoe_port_stats*>(storage_alloc(sizeof(fcoe_port_stats)));
  if (stats == nullptr) return api_fail(fn, Handle, kStNoMemory, b.texts().stats_alloc);
  u32 stat = 0;
  u32 r = backend_port_stats(b, stats, &stat);
  if (r != 0 || stat != 0) {
    u32 rval = request_failure(fn, Handle, "get stats failed, stat=", r, stat);
    storage_free(stats);
    return rval;
  }
  auto* counters = reinterpret_cast<u8*>(pStats) + offsetof(TAMSIN_PORT_STATS, RxFCoEFrames);
  std::memcpy(counters, stats->counters, sizeof stats->counters);
  storage_free(stats);
  return kOk;
}

}  // extern "C"
