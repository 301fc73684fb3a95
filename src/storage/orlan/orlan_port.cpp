// liborlan's port queries: the iSCSI port (refreshed from its driver), its portal and its
// sessions.

#include <cstddef>
#include <cstring>

#include "orlan.h"
#include "storage/alloc.h"
#include "storage/api_status.h"
#include "storage/backend.h"
#include "storage/database.h"
#include "storage/port_codes.h"
#include "storage/port_fill.h"
#include "storage/port_records.h"

namespace skelder::storage {
namespace {

static_assert(offsetof(ORLAN_PHY_PORT_INFO, MAC) == 309 && offsetof(ORLAN_PHY_PORT_INFO, PhyPortNum) == 337 &&
              offsetof(ORLAN_PHY_PORT_INFO, PCIESpeed) == 343 && offsetof(ORLAN_PHY_PORT_INFO, HbaName) == 367 &&
              offsetof(ORLAN_PHY_PORT_INFO, MFWVersion) == 399);
static_assert(offsetof(ORLAN_ISCSI_PORTAL, IPv4PortNum) == 9 && offsetof(ORLAN_ISCSI_PORTAL, IPv6PortNum) == 27);
static_assert(offsetof(ORLAN_SESS_INFO, InitiatorName) == 17 && offsetof(ORLAN_SESS_INFO, InitIsIPv4) == 273 &&
              offsetof(ORLAN_SESS_INFO, TargetName) == 299 && offsetof(ORLAN_SESS_INFO, TgtIsIPv4) == 555 &&
              offsetof(ORLAN_SESS_INFO, InitialR2T) == 580 && offsetof(ORLAN_SESS_INFO, ConnID) == 596 &&
              offsetof(ORLAN_SESS_INFO, DataDigest) == 613);

void FillPort(ORLAN_PHY_PORT_INFO& out, const priv_db& pdb, const hw_info& hw) {
  fill_port_hardware(out, hw);
  copy_text(out.SerialNum, hw.serial_num);
  std::memcpy(out.MAC, pdb.mac, sizeof out.MAC);
  out.MTU = pdb.mtu;
  out.SessCount = pdb.session_cnt;
  if (out.Version != 2) return;
  out.PortState = iscsi_port_state(pdb.state);
  out.PortSpeed = port_speed_code(pdb.port_speed);
  copy_text(out.HbaName, pdb.hba_name);
}

void FillSession(ORLAN_SESS_INFO& out, const iscsi_session_info& s) {
  out.SessionNum = s.sess_num;
  out.SessionUnique = s.sess_unique;
  out.SessionState = static_cast<u8>(s.state & 0xFF);
  copy_text(out.InitiatorName, s.init_iqn);
  out.InitIsIPv4 = static_cast<u16>(is_non_zero(s.init_ipv4addr, sizeof s.init_ipv4addr));
  std::memcpy(out.InitIPv4Addr, s.init_ipv4addr, sizeof out.InitIPv4Addr);
  out.InitIPv4PortNum = s.init_ipv4_port;
  std::memcpy(out.InitIPv6Addr, s.init_ipv6addr, sizeof out.InitIPv6Addr);
  out.InitIPv6PortNum = s.init_ipv6_port;
  copy_text(out.TargetName, s.tgt_iqn);
  out.TgtIsIPv4 = static_cast<u8>(is_non_zero(s.tgt_ipv4addr, sizeof s.tgt_ipv4addr));
  std::memcpy(out.TgtIPv4Addr, s.tgt_ipv4addr, sizeof out.TgtIPv4Addr);
  out.TgtIPv4PortNum = s.tgt_ipv4_port;
  std::memcpy(out.TgtIPv6Addr, s.tgt_ipv6addr, sizeof out.TgtIPv6Addr);
  out.TgtIPv6PortNum = s.tgt_ipv6_port;
  out.InitialR2T = static_cast<u8>(s.initial_r2t & 0xFF);
  out.ImmediateData = static_cast<u8>(s.imm_data & 0xFF);
  out.DataSequenceInOrder = static_cast<u8>(s.dataseq_inorder & 0xFF);
  out.DataPDUInOrder = static_cast<u8>(s.pdu_inorder & 0xFF);
  out.MaxOutstandingR2T = s.max_r2t;
  out.FirstBurstLength = s.first_burst_len;
  out.ErrorRecoveryLevel = s.erl;
  out.ConnID = s.cid;
}

}  // namespace
}  // namespace skelder::storage

using namespace skelder::storage;

extern "C" {

ORLAN_STATUS ORLAN_GetPhyPortInfo(uint32_t Handle, ORLAN_PHY_PORT_INFO* pPhyPort) {
  const char* fn = "GetPhyPortInfo";
  if (pPhyPort == nullptr) return api_fail(fn, Handle, kStInvalidParameter, "invalid parameter.");
  priv_db* pdb = get_pdb_from_user_handle(Handle);
  if (pdb == nullptr || pdb->hw_info == nullptr) return api_fail(fn, Handle, kStGeneral, "get pdb failed.");
  Backend b = backend_of(*pdb);
  if (b.kind == BackendKind::kChannelCurrent) ApiLine(kDbgTrace, fn, Handle).text("calling native port info.");
  iscsi_port_info port{};
  u32 stat = 0;
  u32 r = backend_port_info(b, &port, &stat);
  if (r != 0 || stat != 0) return request_failure(fn, Handle, "get port info failed. stat=", r, stat);
  refresh_port_instance(*pdb, port);
  FillPort(*pPhyPort, *pdb, *pdb->hw_info);
  return kOk;
}

ORLAN_STATUS ORLAN_GetIscsiPortal(uint32_t Handle, uint32_t* pPortalCount, ORLAN_ISCSI_PORTAL** pPortal) {
  const char* fn = "GetIscsiPortal";
  priv_db* pdb = get_pdb_from_user_handle(Handle);
  if (pdb == nullptr) return api_fail(fn, Handle, kStGeneral, "get pdb failed.");
  if (pPortalCount == nullptr) return api_fail(fn, Handle, kStInvalidParameter, "invalid parameter.");
  if (*pPortalCount == 0) {
    *pPortalCount = 1;
    return api_fail(fn, Handle, kStCountTooSmall, "API portal count > apps portal count.");
  }
  if (pPortal == nullptr || *pPortal == nullptr) return api_fail(fn, Handle, kStInvalidParameter, "invalid parameter.");
  ORLAN_ISCSI_PORTAL& out = **pPortal;
  out.IsIPv4 = static_cast<u8>(is_non_zero(pdb->ipv4addr, sizeof pdb->ipv4addr));
  std::memcpy(out.IPv4Addr, pdb->ipv4addr, sizeof out.IPv4Addr);
  out.IPv4PortNum = pdb->ipv4_port;
  std::memcpy(out.IPv6Addr, pdb->ipv6addr, sizeof out.IPv6Addr);
  out.IPv6PortNum = pdb->ipv6_port;
  return kOk;
}

ORLAN_STATUS ORLAN_GetSessionInfo(uint32_t Handle, uint32_t* pSessCount, ORLAN_SESS_INFO** pSessInfo) {
  const char* fn = "GetSessionInfo";
  priv_db* pdb = get_pdb_from_user_handle(Handle);
  if (pdb == nullptr || pdb->hw_info == nullptr) return api_fail(fn, Handle, kStGeneral, "get pdb failed.");
  u32 sessions = pdb->session_cnt;
  u32 rval = kOk;
  if (!list_start(fn, Handle, sessions, pSessCount, pSessInfo, "No sessions present.",
                  "API sesion count > apps session count.", &rval)) {
    return rval;
  }
  Backend b = backend_of(*pdb);
  auto* sess = static_cast<iscsi_session_info*>(storage_alloc(sizeof(iscsi_session_info)));
  if (sess == nullptr) return api_fail(fn, Handle, kStNoMemory, b.texts().sess_alloc);
  ORLAN_SESS_INFO* records = *pSessInfo;
  for (u32 i = 0; i < sessions; ++i) {
    std::memset(sess, 0, sizeof *sess);
    sess->sess_num = i;
    u32 stat = 0;
    u32 r = backend_sess_info(b, sess, &stat);
    if (r != 0 || stat != 0) {
      rval = request_failure(fn, Handle, "session info ioctl failed, stat=", r, stat);
      break;
    }
    FillSession(records[i], *sess);
  }
  storage_free(sess);
  return rval;
}

}  // extern "C"
