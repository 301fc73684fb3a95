// The driver self tests through ethtool, with the private self-test command as fallback.

#include "vykmapi/entries/ethtool_test.h"

#include <linux/ethtool.h>
#include <linux/mii.h>
#include <linux/sockios.h>

#include <cerrno>
#include <cinttypes>
#include <cstdlib>
#include <cstring>

#include "platform/sys.h"
#include "vykmapi/core/driver_helpers.h"
#include "vykmapi/core/driver_request.h"
#include "vykmapi/core/library_state.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/core/private_cmd.h"
#include "vykmapi/ten_gig/ten_gig_mac.h"

namespace {

constexpr int kNoIndex = -1;
constexpr int kRefused = -2;
// The private command carries at most this many results.
constexpr std::uint32_t kPrivateResults = 16;
constexpr std::size_t kTestHeader = 16;
// The most results a driver's test count may ask room for; the results this library reads lie
// well inside it, and a larger count from a driver would only size a needless allocation.
constexpr std::uint32_t kMaxTestResults = 64;

struct TestRow {
  std::uint32_t type;
  bool offline;
  int ruvd_index;
  int other_index;
  int mf_index;  // kRefused: not in multi-function mode
};

constexpr TestRow kTests[] = {
    {1, true, 2, 0, kRefused},  // registers
    {3, false, 0, 4, 0},        // NVRAM
    {4, true, 3, 1, kRefused},  // internal memory
    {5, false, 5, 5, 1},        // interrupt
    {6, true, 4, 2, kRefused},  // MAC loopback
    {7, true, 4, 2, kRefused},  // PHY loopback
};

const TestRow* FindTest(std::uint32_t type) {
  for (const TestRow& row : kTests) {
    if (row.type == type) return &row;
  }
  return nullptr;
}

bool MultiFunction10G(const AdapterRecord* rec) { return rec->info.nic_type == kNicTenGig && rec->mf_mode != 0; }

// MII register 0 of the function's PHY: passes when the reset bit is clear.
int EthtoolTestThinMIIReg(AdapterRecord* rec, std::uint64_t* result) {
  InterfaceRequest req;
  FillInterfaceRequest(&req, rec->service_name, nullptr);
  auto* mii = reinterpret_cast<mii_ioctl_data*>(req.inline_data);
  if (skelder::platform::Ioctl(rec->diag_fd, SIOCGMIIPHY, &req) < 0) {
    MapiDebugPrint(kLogError, "EthtoolTestThinMIIReg() ioctl() %s SIOCGMIIPHYfailed! %s ", rec->service_name,
                   std::strerror(errno));
    return 1;
  }
  mii->reg_num = 0;
  if (skelder::platform::Ioctl(rec->diag_fd, SIOCGMIIREG, &req) < 0) {
    MapiDebugPrint(kLogError, "EthtoolTestThinMIIReg() ioctl() %s SIOCGMIIREGfailed! %s ", rec->service_name,
                   std::strerror(errno));
    return 1;
  }
  if ((mii->val_out & 0x8000) != 0) {
    MapiDebugPrint(kLogError, "EthtoolTestThinMIIReg() %s invalid reset bit.", rec->service_name);
    return 1;
  }
  *result = 0;
  return 1;
}

int LedTest(AdapterRecord* rec, std::uint32_t seconds, std::uint64_t* result) {
  const int secs = static_cast<int>(seconds);
  if (rec->mf_mode == 0) {
    if (PerformEthLEDTest(rec, secs, rec->diag_fd) != 0) *result = 0;
    return 1;
  }
  // Every function of the port, this one included, until one blinks.
  for (AdapterRecord* other = pelmapi.phy_list.head; other != nullptr; other = other->next) {
    if (other->pci_domain != rec->pci_domain || other->pci_bus != rec->pci_bus ||
        other->pci_device != rec->pci_device || other->function_id != rec->function_id) {
      continue;
    }
    if (PerformEthLEDTest(other, secs, rec->diag_fd) != 0) {
      *result = 0;
      break;
    }
  }
  return 1;
}

}  // namespace

int PerformEthLEDTest(AdapterRecord* rec, int seconds, int fd) {
  ethtool_value blink{};
  blink.cmd = ETHTOOL_PHYS_ID;
  blink.data = static_cast<std::uint32_t>(seconds == 0 ? 2 : seconds);
  MapiDebugPrint(kLogError, "LED Test Duration = %d\n", static_cast<int>(blink.data));
  if (EthtoolIoctl(fd, rec->service_name, &blink) < 0) {
    MapiDebugPrint(kLogError, "PerformEthLEDTest() ioctl() %s ETHTOOL_PHYS_IDfailed! %s ", rec->service_name,
                   std::strerror(errno));
    return 0;
  }
  return 1;
}

int PerformEthtoolTest(AdapterRecord* rec, std::uint32_t test, std::uint32_t seconds, std::uint64_t* result) {
  *result = 1;
  if (rec->info.nic_type == kNicTenGig && GetTzraPermMacAddr(rec) != 0) {
    MapiDebugPrint(kLogError, "PerformEthtoolTest: Failed to get mf_mode\n");
    return 0;
  }
  ethtool_drvinfo info{};
  info.cmd = ETHTOOL_GDRVINFO;
  if (EthtoolIoctl(rec->diag_fd, rec->service_name, &info) < 0) {
    MapiDebugPrint(kLogError, "PerformEthtoolTest: ioctl() %s ETHTOOL_GDRVINFO failed! %d ", rec->service_name, errno);
    return 0;
  }
  const std::uint32_t count = info.testinfo_len < kMaxTestResults ? info.testinfo_len : kMaxTestResults;

  if (test == 2) return EthtoolTestThinMIIReg(rec, result);
  if (test == 10) return LedTest(rec, seconds, result);
  const TestRow* row = FindTest(test);
  if (row == nullptr) return 0;

  int index = std::strcmp(rec->driver_name, "ruvd") == 0 ? row->ruvd_index : row->other_index;
  if (MultiFunction10G(rec)) {
    if (row->mf_index == kRefused) {
      MapiDebugPrint(kLogError,
                     "PerformEthtoolTest: Offline diagnostic test is not supported for WF2 10G NIC in MF mode\n");
      return 0;
    }
    index = row->mf_index;
  }

  const std::size_t size = kTestHeader + 8 * static_cast<std::size_t>(count);
  auto* block = static_cast<std::uint8_t*>(std::calloc(1, size));
  if (block == nullptr) {
    MapiDebugPrint(kLogError, "PerformEthtoolTest: pEtst out of memory\n");
    return 0;
  }
  auto* etest = reinterpret_cast<ethtool_test*>(block);
  etest->cmd = ETHTOOL_TEST;
  etest->flags = row->offline ? ETH_TEST_FL_OFFLINE : 0;
  etest->len = count;

  const std::uint8_t* results = block + kTestHeader;
  std::uint32_t available = count;
  std::uint8_t request[kPrivateBlockSize];
  if (EthtoolIoctl(rec->diag_fd, rec->service_name, block) < 0) {
    // The private self-test command carries the same block and at most sixteen results.
    std::memset(request, 0, sizeof request);
    available = count < kPrivateResults ? count : kPrivateResults;
    std::memcpy(request + kPrivArg, block, kTestHeader + 8 * available);
    if (ESXi_Ioctl(rec->service_name, PLOR_VMWARE_CIM_CMD_SELF_TEST, request) < 0) {
      MapiDebugPrint(kLogError, "PerformEthtoolTest ioctl() %s PLOR_VMWARE_CIM_CMD_SELF_TEST failed! %s ",
                     rec->service_name, std::strerror(errno));
      std::free(block);
      return 0;
    }
    results = request + kPrivArg + kTestHeader;
  }
  if (count == 0 || index == kNoIndex || static_cast<std::uint32_t>(index) >= available) {
    std::free(block);
    return 0;
  }
  std::uint64_t word;
  std::memcpy(&word, results + 8 * static_cast<std::size_t>(index), sizeof word);
  std::free(block);
  MapiDebugPrint(kLogInfo, "PerformEthtoolTest: TestType = 0x%x, uData = 0x%" PRIx64 "\n", test, word);
  if (test == 6) {
    *result = (word & 1) != 0 ? 1 : 0;
  } else if (test == 7) {
    *result = (word & 2) != 0 ? 1 : 0;
  } else {
    *result = word;
  }
  return 1;
}
