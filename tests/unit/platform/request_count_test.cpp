// The driver-request counts: every request counted once whatever the driver answered, the EEPROM
// and NVM reads with the bytes the driver read for them.

#include <gtest/gtest.h>
#include <linux/ethtool.h>
#include <linux/sockios.h>
#include <net/if.h>

#include <cstdint>
#include <cstring>

#include "platform/backend.h"
#include "platform/request_count.h"
#include "platform/sys.h"
#include "platform/vmkmgmt.h"

namespace skelder::platform {
namespace {

// Answers every request; the first one refused, to show that a failed request counts too.
class AnsweringBackend : public ForwardingBackend {
 public:
  AnsweringBackend() : ForwardingBackend(HostBackend()) {}
  int Ioctl(int, unsigned long, void*) override { return calls_++ == 0 ? -1 : 0; }
  int MgmtInvoke(vmk_MgmtUserHandle, std::uint64_t, std::uint64_t, std::uint32_t, void* const*) override {
    return VMK_OK;
  }

 private:
  int calls_ = 0;
};

DriverRequestCounts Since(const DriverRequestCounts& before) {
  const DriverRequestCounts now = DriverRequests();
  return {now.requests - before.requests, now.memory_reads - before.memory_reads,
          now.memory_bytes - before.memory_bytes};
}

TEST(DriverRequestCountTest, RequestsAreCountedWithTheBytesTheirMemoryReadsRead) {
  AnsweringBackend backend;
  ScopedBackend scope(backend);
  const DriverRequestCounts before = DriverRequests();

  // An EEPROM read the driver refuses reads nothing; the next one reads its 512 bytes.
  alignas(ethtool_eeprom) std::uint8_t eeprom[sizeof(ethtool_eeprom) + 512] = {};
  ethtool_eeprom head{};
  head.cmd = ETHTOOL_GEEPROM;
  head.len = 512;
  std::memcpy(eeprom, &head, sizeof head);
  ifreq ifr{};
  ifr.ifr_data = reinterpret_cast<char*>(eeprom);
  EXPECT_NE(Ioctl(7, SIOCETHTOOL, &ifr), 0);
  EXPECT_EQ(Ioctl(7, SIOCETHTOOL, &ifr), 0);
  ethtool_drvinfo info{};
  info.cmd = ETHTOOL_GDRVINFO;
  ifr.ifr_data = reinterpret_cast<char*>(&info);
  EXPECT_EQ(Ioctl(7, SIOCETHTOOL, &ifr), 0);
  EXPECT_EQ(Ioctl(7, SIOCGIFFLAGS, &ifr), 0);

  // Native NVM read blocks (read command, offset, length, ..., the driver's status in word 7),
  // one the driver failed, and blocks of other commands and callbacks.
  std::uint32_t nvm[11] = {0x50000, 0x1000, 4096};
  EXPECT_EQ(vmk_MgmtUserCallbackInvokeInt(1, 1, 23, 1, nvm), VMK_OK);
  std::uint32_t refused[11] = {0x50000, 0x1000, 4096, 0, 0, 0, 0, 5};
  EXPECT_EQ(vmk_MgmtUserCallbackInvokeInt(1, 1, 23, 1, refused), VMK_OK);
  std::uint32_t command[24] = {0x50000, 0, 64};
  EXPECT_EQ(vmk_MgmtUserCallbackInvokeInt(1, 1, 16, 1, command), VMK_OK);
  std::uint32_t write[11] = {0x60000, 0, 4096};
  EXPECT_EQ(vmk_MgmtUserCallbackInvokeInt(1, 1, 23, 1, write), VMK_OK);

  const DriverRequestCounts got = Since(before);
  EXPECT_EQ(got.requests, 8u);
  EXPECT_EQ(got.memory_reads, 4u);
  EXPECT_EQ(got.memory_bytes, 512u + 4096u);
}

}  // namespace
}  // namespace skelder::platform
