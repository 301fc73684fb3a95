#include "storage/node_transport.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/sys.h"
#include "storage/database.h"
#include "storage/debug_log.h"

namespace skelder::storage {
namespace {

// A request's log names: its function and the words of its failure lines.
struct RequestText {
  const char* function;
  const char* what;
};

constexpr RequestText kHbaCount{"get_hba_count", "Get HBA Count"};
constexpr RequestText kHostNo{"get_hostno", "Get Host number"};
constexpr RequestText kPciInfo{"get_pci_info", "Get pci info"};
constexpr RequestText kPortInfo{"get_port_info", "Get port info"};
constexpr RequestText kSessInfo{"get_sess_info", "Get session info"};
constexpr RequestText kTgtInfo{"get_tgt_info", "Get tgt info"};
constexpr RequestText kPortStats{"get_port_stats", "Get port stats"};
constexpr RequestText kFcfInfo{"get_fcf_info", "Get fcf info"};
constexpr RequestText kScsiCmd{"send_scsi_cmd", "send scsi cmd"};

// One request: header for `record`, ioctl, status and error-number lines. `trace_id` is what the
// trace lines name in parentheses (the descriptor, or the driver index); `with_id` false for the
// HBA count, whose lines carry none.
u32 Request(const NodeDriver& driver, const RequestText& text, u8 n, int fd, const priv_db* pdb, void* record,
            u32* stat, u64 trace_id, bool with_id) {
  std::string fn = std::string(text.function) + driver.suffix;
  if (with_id) {
    LogLine(kDbgTrace, fn.c_str()).at(trace_id).text("): entered.");
  } else {
    LogLine(kDbgTrace, fn.c_str()).text(": entered.");
  }
  node_ioctl header{};
  setup_ioctl_struct(driver, 0, record, pdb, &header);
  int rc = platform::Ioctl(fd, node_request_code(driver, n), &header);
  int error = errno;
  if (stat != nullptr) *stat = header.status;
  if (header.status != 0) {
    LogLine(kDbgError, fn.c_str()).text(": ").text(text.what).text(" ioctl failed, ioctl_status=").dec(header.status);
    errno = error;
    return kFailed;
  }
  if (rc != 0) {
    LogLine(kDbgError, fn.c_str()).text(": ").text(text.what).text(" ioctl function failed, errno=").dec(static_cast<u64>(error));
    errno = error;
    return kFailed;
  }
  if (with_id) {
    LogLine(kDbgTrace, fn.c_str()).at(trace_id).text("): exiting.");
  } else {
    LogLine(kDbgTrace, fn.c_str()).text(": exiting.");
  }
  return kOk;
}

u64 Fd(int fd) { return static_cast<u64>(static_cast<unsigned>(fd)); }

}  // namespace

unsigned long node_request_code(const NodeDriver& driver, u8 n) {
  return 0xC0400000UL | (static_cast<unsigned long>(driver.type) << 8) | n;
}

u32 setup_ioctl_struct(const NodeDriver& driver, u16 subcmd, void* resp_ptr, const priv_db* pdb, node_ioctl* header) {
  if (header == nullptr) return kFailed;
  std::memset(header, 0, sizeof *header);
  std::memcpy(header->signature, driver.signature, strnlen(driver.signature, sizeof header->signature));
  header->addrmode = 2;
  header->version = 1;
  header->subcode = subcmd;
  header->ioctlstructaddr = ptr_to_64bit(resp_ptr);
  if (pdb != nullptr) header->hbaselect = static_cast<u16>(pdb->drvr_inst);
  return kOk;
}

u32 get_hba_count(const NodeDriver& driver, int handle, i32* hba_count) {
  node_hba_cnt record{};
  if (Request(driver, kHbaCount, kNodeHbaCount, handle, nullptr, &record, nullptr, 0, false) != 0) return kFailed;
  *hba_count = record.hba_cnt;
  return kOk;
}

u32 get_hostno(const NodeDriver& driver, const priv_db* pdb, int handle, u32* host_no) {
  node_hostno record{};
  u64 index = pdb != nullptr ? pdb->drvr_inst : 0;
  if (Request(driver, kHostNo, kNodeHostNo, handle, pdb, &record, nullptr, index, true) != 0) return kFailed;
  *host_no = record.host_no;
  return kOk;
}

u32 get_pci_info(const NodeDriver& driver, int handle, const priv_db* pdb, pci_info* pci, u32* stat) {
  return Request(driver, kPciInfo, kNodePciInfo, handle, pdb, pci, stat, Fd(handle), true);
}

u32 get_port_info(const NodeDriver& driver, int handle, const priv_db* pdb, void* port_info, u32* stat) {
  return Request(driver, kPortInfo, kNodePortInfo, handle, pdb, port_info, stat, Fd(handle), true);
}

u32 get_sess_info(const NodeDriver& driver, int handle, const priv_db* pdb, iscsi_session_info* psess, u32* stat) {
  return Request(driver, kSessInfo, kNodeSessionInfo, handle, pdb, psess, stat, Fd(handle), true);
}

u32 get_tgt_info(const NodeDriver& driver, int handle, const priv_db* pdb, void* ptgt, u32* stat) {
  return Request(driver, kTgtInfo, kNodeTgtInfo, handle, pdb, ptgt, stat, Fd(handle), true);
}

u32 get_port_stats(const NodeDriver& driver, int handle, const priv_db* pdb, fcoe_port_stats* pstats, u32* stat) {
  return Request(driver, kPortStats, kNodePortStats, handle, pdb, pstats, stat, Fd(handle), true);
}

u32 get_fcf_info(const NodeDriver& driver, int handle, const priv_db* pdb, fcoe_fcf_info* pfcf, u32* stat) {
  return Request(driver, kFcfInfo, kNodeFcfInfo, handle, pdb, pfcf, stat, Fd(handle), true);
}

u32 send_scsi_cmd(const NodeDriver& driver, int handle, const priv_db* pdb, node_scsi_cmd* pcmd, u32* stat) {
  return Request(driver, kScsiCmd, kNodeScsiCmd, handle, pdb, pcmd, stat, Fd(handle), true);
}

}  // namespace skelder::storage
