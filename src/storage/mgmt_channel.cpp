#include "storage/mgmt_channel.h"

#include <cstddef>
#include <cstring>
#include <string>

#include "storage/alloc.h"
#include "storage/database.h"
#include "storage/debug_log.h"
#include "storage/node_scan.h"
#include "storage/port_records.h"

namespace skelder::storage {
namespace {

constexpr u32 kBlockHeader = 8;  // host_no, status
constexpr u32 kAllocationStatus = 10;

void BuildSignature(MgmtChannel& ch) {
  const MgmtFamily& f = ch.family;
  vmk_MgmtApiSignature& sig = ch.signature;
  std::memset(&sig, 0, sizeof sig);
  sig.version = 0x1000000;
  std::memcpy(sig.name.string, f.signature, strnlen(f.signature, sizeof sig.name.string));
  std::memcpy(sig.vendor.string, "Kolvan", sizeof "Kolvan" - 1);
  std::size_t n = f.block_sizes.size() < MgmtChannel::kMaxCallbacks ? f.block_sizes.size() : MgmtChannel::kMaxCallbacks;
  for (std::size_t i = 0; i < n; ++i) {
    vmk_MgmtCallbackInfo& cb = ch.callbacks[i];
    std::memset(&cb, 0, sizeof cb);
    cb.location = VMK_MGMT_CALLBACK_KERNEL;
    cb.callback = nullptr;
    cb.synchronous = 1;
    cb.numParms = 1;
    cb.parmSizes[0] = f.block_sizes[i];
    cb.parmTypes[0] = VMK_MGMT_PARMTYPE_INOUT;
    cb.callbackId = kCbHbaCount + i;
  }
  sig.numCallbacks = static_cast<int32_t>(n);
  sig.callbacks = ch.callbacks;
}

// A request's callback, log names and failure lines.
struct RequestText {
  const char* function;  // "get_port_info"
  const char* block;     // "port_info_cb"
  const char* what;      // "Get port info callback": the start of its failure lines
};

const RequestText& TextOf(MgmtRequest request) {
  static constexpr RequestText kTexts[] = {
      {"get_pci_info", "pci_info_cb", "Get pci info callback"},
      {"get_port_info", "port_info_cb", "Get port info callback"},
      {"get_sess_info", "psess_cb", "Get session info native"},
      {"get_tgt_info", "ptgt_cb", "Get tgt info native"},
      {"get_port_stats", "pstats_cb", "Get port stats native"},
      {"get_fcf_info", "pfcf_cb", "Get fcf info native"},
      {"send_scsi_cmd", "pcmd_cb", "send scsi cmd native"},
  };
  return kTexts[static_cast<int>(request)];
}

u64 CallbackOf(const MgmtChannel& ch, MgmtRequest request) {
  bool iscsi = ch.family.port_form == PortForm::kIscsi;
  switch (request) {
    case MgmtRequest::kPciInfo: return kCbPciInfo;
    case MgmtRequest::kPortInfo: return kCbPortInfo;
    case MgmtRequest::kSessionInfo: return kCbSessionInfo;
    case MgmtRequest::kTgtInfo: return kCbTgtInfo;
    case MgmtRequest::kPortStats: return kCbPortStats;
    case MgmtRequest::kFcfInfo: return kCbFcfInfo;
    case MgmtRequest::kScsiCmd: return iscsi ? kCbIscsiScsiCmd : kCbFcoeScsiCmd;
  }
  return 0;
}

void FillHardware(const MgmtChannel& ch, hw_info& hw, const pci_info& pci, const void* port) {
  take_pci_info(hw, pci, true);
  take_port_hardware(hw, port, ch.family.port_form, false);
  hw.driver_loaded = 1;
  hw.native_driver = 1;
  hw.oshandle = kNoDescriptor;
  hw.phy_port_number = ch.family.family == ChipFamily::kCurrent ? current_family_port_number(&hw)
                                                                : static_cast<u8>(pci.port_num & 0xFF);
}

union PortReply {
  iscsi_port_info iscsi;
  fcoe_port_info_10g fcoe_ten_gig;
  fcoe_port_info_current fcoe_current;
};

}  // namespace

void reset_channels() {
  for (const DiscoveryStep& step : discovery_steps()) {
    if (step.channel != nullptr) {
      step.channel->attached = false;
      step.channel->handle = 0;
    }
  }
}

int mgmt_attach(MgmtChannel& ch) {
  if (ch.attached) return 0;
  BuildSignature(ch);
  vmk_MgmtUserHandle handle = 0;
  int rc = vmk_MgmtUserInit(&ch.signature, ch.family.cookie, &handle);
  if (rc == 0) {
    ch.handle = handle;
    ch.attached = true;
  }
  return rc;
}

namespace {

// Invokes the request's callback on a block whose header and record are in place, and logs the
// outcome; *answered tells whether the block holds the driver's record.
u32 InvokeBlock(MgmtChannel& ch, MgmtRequest request, u32 host_no, u8* block, u32* stat, bool* answered) {
  const RequestText& text = TextOf(request);
  const u32 no_status = 0;
  std::memcpy(block, &host_no, sizeof host_no);
  std::memcpy(block + sizeof host_no, &no_status, sizeof no_status);
  int rc = vmk_MgmtUserCallbackInvokeInt(ch.handle, 0, CallbackOf(ch, request), 1, block);
  u32 status = 0;
  std::memcpy(&status, block + 4, sizeof status);
  *stat = status;
  *answered = false;
  if (status != 0) {
    LogLine(kDbgError, ch.family.prefix, text.function).text(": ").text(text.what).text(" failed, status=").dec(status);
    // A failed SCSI command still brings its sense back.
    *answered = request == MgmtRequest::kScsiCmd && rc == 0;
    return kFailed;
  }
  if (rc != 0) {
    // Also for the target and SCSI-command requests: their record was not filled.
    LogLine(kDbgError, ch.family.prefix, text.function).text(": ").text(text.what).text(" function failed, errno=").dec(static_cast<u64>(static_cast<u32>(rc)));
    return kFailed;
  }
  *answered = true;
  return kOk;
}

}  // namespace

u32 mgmt_record_request(MgmtChannel& ch, MgmtRequest request, u32 host_no, void* record, u32 size, u32* stat) {
  // The header and the record fill the block whole.
  auto* block = static_cast<u8*>(storage_alloc_unset(kBlockHeader + size));
  if (block == nullptr) {
    *stat = kAllocationStatus;
    const RequestText& text = TextOf(request);
    LogLine(kDbgError, ch.family.prefix, text.function).text(": ").text(text.block).text(" alloc failed.");
    return kFailed;
  }
  std::memcpy(block + kBlockHeader, record, size);
  bool answered = false;
  const u32 result = InvokeBlock(ch, request, host_no, block, stat, &answered);
  if (answered) std::memcpy(record, block + kBlockHeader, size);
  storage_free(block);
  return result;
}

u32 mgmt_get_pci_info(MgmtChannel& ch, u32 host_no, pci_info* pci, u32* stat) {
  return mgmt_record_request(ch, MgmtRequest::kPciInfo, host_no, pci, sizeof *pci, stat);
}

u32 mgmt_get_port_info(MgmtChannel& ch, u32 host_no, void* port_info, u32* stat) {
  return mgmt_record_request(ch, MgmtRequest::kPortInfo, host_no, port_info, static_cast<u32>(port_form_size(ch.family.port_form)), stat);
}

u32 mgmt_get_sess_info(MgmtChannel& ch, u32 host_no, iscsi_session_info* psess, u32* stat) {
  return mgmt_record_request(ch, MgmtRequest::kSessionInfo, host_no, psess, sizeof *psess, stat);
}

u32 mgmt_get_tgt_info(MgmtChannel& ch, u32 host_no, void* ptgt, u32* stat) {
  u32 size = ch.family.port_form == PortForm::kIscsi ? sizeof(iscsi_tgt_info) : sizeof(fcoe_tgt_info);
  return mgmt_record_request(ch, MgmtRequest::kTgtInfo, host_no, ptgt, size, stat);
}

u32 mgmt_get_port_stats(MgmtChannel& ch, u32 host_no, fcoe_port_stats* pstats, u32* stat) {
  return mgmt_record_request(ch, MgmtRequest::kPortStats, host_no, pstats, sizeof *pstats, stat);
}

u32 mgmt_get_fcf_info(MgmtChannel& ch, u32 host_no, fcoe_fcf_info* pfcf, u32* stat) {
  pfcf->fcf_num = 0;
  return mgmt_record_request(ch, MgmtRequest::kFcfInfo, host_no, pfcf, sizeof *pfcf, stat);
}

u32 mgmt_send_scsi_cmd(MgmtChannel& ch, u32 host_no, scsi_cmd_block* block, u32* stat) {
  static_assert(offsetof(scsi_cmd_block, cmd) == kBlockHeader);
  bool answered = false;
  return InvokeBlock(ch, MgmtRequest::kScsiCmd, host_no, reinterpret_cast<u8*>(block), stat, &answered);
}

u32 mgmt_open_adapter(MgmtChannel& ch, priv_db* pdb, u32 instance, u32* handle) {
  if (pdb == nullptr || pdb->hw_info == nullptr) {
    LogLine(kDbgError, ch.family.prefix, "open_adapter").text(": pdb not found, exiting");
    return kFailed;
  }
  hw_info* hw = pdb->hw_info;
  hw->apihandle = instance + 1;
  ++hw->open_cnt;
  *handle = hw->apihandle;
  return kOk;
}

u32 mgmt_close_adapter(MgmtChannel& ch, priv_db* pdb) {
  if (pdb == nullptr || pdb->hw_info == nullptr) {
    LogLine(kDbgError, ch.family.prefix, "close_adapter").text(": pdb not found, exiting");
    return kFailed;
  }
  hw_info* hw = pdb->hw_info;
  if (hw->open_cnt == 0) return kOk;
  if (--hw->open_cnt == 0) {
    hw->oshandle = kNoDescriptor;
    hw->apihandle = 0;
  }
  return kOk;
}

u32 mgmt_find_all_instances(MgmtChannel& ch, u32* start_inst) {
  const char* prefix = ch.family.prefix;
  const char* fn = "find_all_instances";
  int rc = mgmt_attach(ch);
  if (rc != 0) {
    LogLine(kDbgError, prefix, fn).text(": vmk init failed. rc=").hex(static_cast<u32>(rc));
    return kFailed;
  }
  hba_count_block count{};
  rc = vmk_MgmtUserCallbackInvokeInt(ch.handle, 0, kCbHbaCount, 1, &count);
  if (rc != 0 || count.status != 0) {
    LogLine(kDbgError, prefix, fn).text(": get hba count failed.");
    return kFailed;
  }
  u32 kept = 0;
  // The driver's count is bounded as the node scan bounds its indices.
  i32 total = count.hba_cnt < 0 ? 0 : count.hba_cnt;
  if (static_cast<u32>(total) > kMaxHostIndices) total = static_cast<i32>(kMaxHostIndices);
  for (i32 i = 0; i < total; ++i) {
    hostno_block hostno{};
    hostno.inst = static_cast<u64>(i);
    rc = vmk_MgmtUserCallbackInvokeInt(ch.handle, 0, kCbHostNo, 1, &hostno);
    if (rc != 0 || hostno.status != 0) {
      LogLine(kDbgError, prefix, fn).text(": inst=").dec(static_cast<u64>(i)).text(" get host no failed.");
      continue;
    }
    u32 host_no = hostno.host_no;
    PortReply port{};
    pci_info pci{};
    u32 stat = 0;
    if (mgmt_get_port_info(ch, host_no, &port, &stat) != 0 || mgmt_get_pci_info(ch, host_no, &pci, &stat) != 0) continue;

    priv_db* pdb = nullptr;
    auto fail_all = [&](const char* text) {
      LogLine(kDbgError, prefix, fn).text(": inst=").dec(static_cast<u64>(i)).text(text);
      free_all_pdb_mem();
      free_all_hw_info_mem();
      return kFailed;
    };
    if (alloc_pdb_mem(&pdb) != 0) return fail_all(" mem alloc failed, exiting");
    pdb->host_no = host_no;
    pdb->drvr_inst = static_cast<u32>(i);
    take_port_instance(*pdb, &port, ch.family.port_form);

    if (is_vn_port(*pdb)) {
      // A virtual N_Port reported before, or without, its physical port has no hardware record
      // to share: it is dropped.
      hw_info* hw = get_hw_info_inst(&pci);
      priv_db* parent = get_parent_port(&pci);
      if (hw == nullptr || parent == nullptr) {
        free_pdb_element(pdb);
        continue;
      }
      pdb->hw_info = hw;
      pdb->parent = parent;
      ++kept;
      continue;
    }
    hw_info* hw = nullptr;
    if (alloc_hw_info_mem(&hw) != 0) return fail_all(" hw info mem alloc failed, exiting");
    FillHardware(ch, *hw, pci, &port);
    pdb->hw_info = hw;
    if (!is_accepted_channel_device(hw->device_id)) {
      free_hw_info_element(hw);
      free_pdb_element(pdb);
      continue;
    }
    print_priv_data(pdb);
    ++kept;
  }
  *start_inst += kept;
  LogLine(kDbgTrace, prefix, fn).text(": found ").hex(static_cast<u64>(total)).text(" instances, exiting rval=").hex(0);
  return kOk;
}

}  // namespace skelder::storage
