// liborlan's SCSI queries: commands to a target, the targets (one per session) and their units.

#include <cstddef>
#include <cstring>
#include <string>

#include "orlan.h"
#include "storage/api_status.h"
#include "storage/backend.h"
#include "storage/database.h"
#include "storage/scsi_query.h"

namespace skelder::storage {

static_assert(offsetof(ORLAN_TGT_INFO, MAC) == 264 && offsetof(ORLAN_TGT_INFO, Isid) == 270 &&
              offsetof(ORLAN_TGT_INFO, IPv4Port) == 276 && offsetof(ORLAN_TGT_INFO, IPv6Addr) == 284 &&
              offsetof(ORLAN_TGT_INFO, LunCount) == 300);

priv_db* port_record(u32 handle, u32) { return get_pdb_from_user_handle(handle); }

namespace {

void FillTarget(ORLAN_TGT_INFO& out, u32 index, const iscsi_tgt_info& t, const u8* luns) {
  out.ScsiTgtNum = index;
  out.LunCount = report_luns_count(luns);
  copy_text(out.TargetName, t.iqn);
  std::memcpy(out.MAC, t.mac, sizeof out.MAC);
  out.IPv4Port = t.ipv4_port;
  std::memcpy(out.IPv4Addr, t.ipv4addr, sizeof out.IPv4Addr);
  out.IPv6Port = t.ipv6_port;
  std::memcpy(out.IPv6Addr, t.ipv6addr, sizeof out.IPv6Addr);
  // The driver's session id text (hexadecimal), read within its field.
  std::string isid = field_text(t.isid);
  to_array_hex(out.Isid, isid.c_str(), sizeof out.Isid);
}

}  // namespace
}  // namespace skelder::storage

using namespace skelder::storage;

extern "C" {

ORLAN_STATUS ORLAN_SendScsiCommand(uint32_t Handle, ORLAN_SCSI_CMND* pScsiCmnd, uint32_t* pDataLen, uint8_t* pData) {
  return scsi_command(Handle, 0, pScsiCmnd, pDataLen, pData);
}

ORLAN_STATUS ORLAN_GetTgtInfo(uint32_t Handle, uint32_t* pTgtCount, ORLAN_TGT_INFO** pTgtInfo) {
  const char* fn = "GetTgtInfo";
  priv_db* pdb = get_pdb_from_user_handle(Handle);
  if (pdb == nullptr || pdb->hw_info == nullptr) return api_fail(fn, Handle, kStGeneral, "get pdb failed.");
  u32 targets = pdb->session_cnt;
  u32 rval = kOk;
  if (!list_start(fn, Handle, targets, pTgtCount, pTgtInfo, "No targets present.",
                  "API tgt count greater than apps tgt count.", &rval)) {
    return rval;
  }
  Backend b = backend_of(*pdb);
  TargetWork work;
  if (!work.allocate(fn, Handle, sizeof(iscsi_tgt_info), b.texts().tgt_alloc, &rval)) return rval;
  auto* tgt = static_cast<iscsi_tgt_info*>(work.record);
  ORLAN_TGT_INFO* records = *pTgtInfo;
  for (u32 i = 0; i < targets; ++i) {
    std::memset(tgt, 0, sizeof *tgt);
    tgt->scsi_tgt_num = i;
    u32 stat = 0;
    u32 r = backend_tgt_info(b, tgt, &stat);
    if (r != 0 || stat != 0) {
      rval = request_failure(fn, Handle, "tgt info failed, stat=", r, stat);
      break;
    }
    // A failed REPORT LUNS leaves the buffer zero: the target counts no units.
    target_unit_list(fn, Handle, 0, i, work.luns);
    FillTarget(records[i], i, *tgt, work.luns);
  }
  return rval;
}

ORLAN_STATUS ORLAN_GetLunInfo(uint32_t Handle, uint32_t ScsiTgtNum, uint32_t* pLunCount, ORLAN_LUN_INFO** pLunInfo) {
  const char* fn = "GetLunInfo";
  ApiLine(kDbgTrace, fn, Handle).text("entered for Tgt=").dec(ScsiTgtNum).text(" and LunCount=").dec(pLunCount != nullptr ? *pLunCount : 0);
  return lun_query(fn, Handle, 0, ScsiTgtNum, pLunCount, pLunInfo);
}

}  // extern "C"
