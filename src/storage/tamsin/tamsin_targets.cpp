// libtamsin's SCSI queries: commands to a target, the FC targets a virtual N_Port sees (the
// driver's 128 target indices, some offline) and their units.

#include <cstddef>
#include <cstring>

#include "storage/api_status.h"
#include "storage/backend.h"
#include "storage/database.h"
#include "storage/port_codes.h"
#include "storage/scsi_query.h"
#include "tamsin.h"

namespace skelder::storage {

static_assert(offsetof(TAMSIN_TGT_INFO, WWPN) == 16 && offsetof(TAMSIN_TGT_INFO, PortID) == 24 &&
              offsetof(TAMSIN_TGT_INFO, PortState) == 28 && offsetof(TAMSIN_TGT_INFO, LunCount) == 30);

priv_db* port_record(u32 handle, u32 npiv_index) { return get_vn_pdb_from_user_handle(handle, npiv_index); }

namespace {

constexpr u32 kTargetIndices = 128;
constexpr u32 kOffline = 13;  // the driver status of an offline target index

void FillTarget(TAMSIN_TGT_INFO& out, u32 index, const fcoe_tgt_info& t, const u8* luns) {
  out.ScsiTgtNum = index;
  out.LunCount = report_luns_count(luns);
  name_bytes(t.wwnn, out.WWNN);
  name_bytes(t.wwpn, out.WWPN);
  for (int i = 0; i < 4; ++i) out.PortID[i] = static_cast<u8>(t.portid >> (8 * (3 - i)));
  out.PortState = t.port_state;
}

}  // namespace
}  // namespace skelder::storage

using namespace skelder::storage;

extern "C" {

TAMSIN_STATUS TAMSIN_SendScsiCommand(uint32_t Handle, uint32_t NpivIndex, TAMSIN_SCSI_CMND* pScsiCmnd, uint32_t* pDataLen,
                                     uint8_t* pData) {
  if (pScsiCmnd == nullptr) return api_fail("SendScsiCommand", Handle, kStInvalidParameter, "invalid parameter.");
  return scsi_command(Handle, NpivIndex, pScsiCmnd, pDataLen, pData);
}

TAMSIN_STATUS TAMSIN_GetTgtInfo(uint32_t Handle, uint32_t NpivIndex, uint32_t* pTgtCount, TAMSIN_TGT_INFO** pTgtInfo) {
  const char* fn = "GetTgtInfo";
  priv_db* pdb = get_vn_pdb_from_user_handle(Handle, NpivIndex);
  if (pdb == nullptr || pdb->hw_info == nullptr) return api_fail(fn, Handle, kStGeneral, "get pdb failed.");
  u32 targets = pdb->tgt_cnt;
  u32 rval = kOk;
  if (!list_start(fn, Handle, targets, pTgtCount, pTgtInfo, "No targets present.",
                  "API tgt count greater than apps tgt count.", &rval)) {
    return rval;
  }
  Backend b = backend_of(*pdb);
  TargetWork work;
  if (!work.allocate(fn, Handle, sizeof(fcoe_tgt_info), b.texts().tgt_alloc, &rval)) return rval;
  auto* tgt = static_cast<fcoe_tgt_info*>(work.record);
  TAMSIN_TGT_INFO* records = *pTgtInfo;
  u32 filled = 0;
  u32 index = 0;
  for (; index < kTargetIndices && filled < targets; ++index) {
    std::memset(tgt, 0, sizeof *tgt);
    tgt->scsi_tgt_num = index;
    u32 stat = 0;
    u32 r = backend_tgt_info(b, tgt, &stat);
    if (stat == kOffline) {
      ApiLine(kDbgError, fn, Handle).text("device offline for index=").dec(index).text(" continuing for next index");
      continue;
    }
    if (r != 0 || stat != 0) {
      rval = request_failure(fn, Handle, "tgt info ioctl failed, stat=", r, stat);
      break;
    }
    target_unit_list(fn, Handle, NpivIndex, index, work.luns);
    FillTarget(records[filled++], index, *tgt, work.luns);
  }
  if (rval == kOk && filled < targets) {
    ApiLine(kDbgError, fn, Handle).text("got index=").dec(index).text(" which is above max supported value of=").dec(kTargetIndices);
  }
  return rval;
}

TAMSIN_STATUS TAMSIN_GetLunInfo(uint32_t Handle, uint32_t NpivIndex, uint32_t ScsiTgtNum, uint32_t* pLunCount,
                                TAMSIN_LUN_INFO** pLunInfo) {
  const char* fn = "GetLunInfo";
  ApiLine(kDbgTrace, fn, Handle).text("entered for NPIV=").dec(NpivIndex).text(" and LunCount=").dec(pLunCount != nullptr ? *pLunCount : 0);
  if (ScsiTgtNum >= kTargetIndices) return api_fail(fn, Handle, kStInvalidParameter, "invalid parameter.");
  return lun_query(fn, Handle, NpivIndex, ScsiTgtNum, pLunCount, pLunInfo);
}

}  // extern "C"
