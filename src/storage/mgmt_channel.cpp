#include "storage/mgmt_channel.h"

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

struct RequestText {
  const char* function;
  const char* block;
  const char* what;
};

const RequestText* TextOf(u64 callback_id) {
  static constexpr RequestText kPci{"get_pci_info", "pci_info_cb", "Get pci info"};
  static constexpr RequestText kPort{"get_port_info", "port_info_cb", "Get port info"};
  return callback_id == kCbPciInfo ? &kPci : &kPort;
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

u32 mgmt_record_request(MgmtChannel& ch, u64 callback_id, u32 host_no, void* record, u32 size, u32* stat) {
  const RequestText& text = *TextOf(callback_id);
  auto* block = static_cast<u8*>(storage_alloc(kBlockHeader + size));
  if (block == nullptr) {
    *stat = kAllocationStatus;
    LogLine(kDbgError, ch.family.prefix, text.function).text(": ").text(text.block).text(" alloc failed.");
    return kFailed;
  }
  std::memcpy(block, &host_no, sizeof host_no);
  std::memcpy(block + kBlockHeader, record, size);
  int rc = vmk_MgmtUserCallbackInvokeInt(ch.handle, 0, callback_id, 1, block);
  u32 status = 0;
  std::memcpy(&status, block + 4, sizeof status);
  *stat = status;
  u32 result = kOk;
  if (status != 0) {
    LogLine(kDbgError, ch.family.prefix, text.function).text(": ").text(text.what).text(" callback failed, status=").dec(status);
    result = kFailed;
  } else if (rc != 0) {
    LogLine(kDbgError, ch.family.prefix, text.function).text(": ").text(text.what).text(" callback function failed, errno=").dec(static_cast<u64>(static_cast<u32>(rc)));
    result = kFailed;
  } else {
    std::memcpy(record, block + kBlockHeader, size);
  }
  storage_free(block);
  return result;
}

u32 mgmt_get_pci_info(MgmtChannel& ch, u32 host_no, pci_info* pci, u32* stat) {
  return mgmt_record_request(ch, kCbPciInfo, host_no, pci, sizeof *pci, stat);
}

u32 mgmt_get_port_info(MgmtChannel& ch, u32 host_no, void* port_info, u32* stat) {
  return mgmt_record_request(ch, kCbPortInfo, host_no, port_info, static_cast<u32>(port_form_size(ch.family.port_form)), stat);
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
  i32 total = count.hba_cnt < 0 ? 0 : count.hba_cnt;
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
