// The legacy gigabit family's NVRAM readers and directory writer on a driver that answers
// anything: the input is the NVRAM (an EEPROM read of offset o gives input byte o, wrapping past
// the end, or what was written there) and the chip registers (a register read of address a
// gives the input word at a's place). The chip id comes from the input too, so that every
// layout and chip group is met. Layout tests, directory lookups, the boot code, self-boot sizes
// and records, the permanent MAC, the ASF and management entries, the boot-agent settings (read,
// written back, read again) and one directory write run over it.

#include <linux/ethtool.h>
#include <linux/sockios.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "fuzz_input.h"
#include "host_replies.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/product_data.h"
#include "platform/sys.h"
#include "vykmapi/earlier/driver_interface.h"
#include "vykmapi/gigabit/kwab_boot.h"
#include "vykmapi/gigabit/kwab_directory.h"
#include "vykmapi/gigabit/kwab_nvram.h"
#include "vykmapi/gigabit/kwab_port.h"

namespace {

constexpr const char* kName = "vmnic9";
constexpr std::uint32_t kNvramLimit = 1u << 17;  // reads past it fail, as on a real part

class LegacyReplies : public skelder::fuzz::HostReplies {
 public:
  LegacyReplies(const std::uint8_t* data, std::size_t size) : bytes_(data, data + size) {
    if (bytes_.empty()) bytes_.push_back(0);
  }
  const char* Name() const override { return "fuzz legacy gigabit driver"; }
  int Ioctl(int fd, unsigned long request, void* arg) override {
    auto* ifreq = static_cast<std::uint8_t*>(arg);
    const bool ours = request == SIOCETHTOOL || request == kIoctlLegacyPrivate;
    if (!ours || ifreq == nullptr || std::strncmp(reinterpret_cast<const char*>(ifreq), kName, 16) != 0) {
      return HostReplies::Ioctl(fd, request, arg);
    }
    if (request == kIoctlLegacyPrivate) return Legacy(ifreq);
    std::uint8_t* record = nullptr;
    std::memcpy(&record, ifreq + 16, sizeof record);
    return Ethtool(record);
  }

 private:
  std::uint8_t Byte(std::uint64_t at) const { return bytes_[at % bytes_.size()]; }
  std::uint8_t NvramByte(std::uint64_t at) const {
    auto it = written_.find(at);
    return it != written_.end() ? it->second : Byte(at);
  }
  static int Fail() {
    errno = EIO;
    return -1;
  }
  int Ethtool(std::uint8_t* record) {
    auto* e = reinterpret_cast<ethtool_eeprom*>(record);
    if (e->cmd != ETHTOOL_GEEPROM && e->cmd != ETHTOOL_SEEPROM) {
      errno = EOPNOTSUPP;
      return -1;
    }
    if (e->len > 1024 || std::uint64_t{e->offset} + e->len > kNvramLimit) return Fail();
    for (std::uint32_t i = 0; i < e->len; ++i) {
      const std::uint64_t at = std::uint64_t{e->offset} + i;
      if (e->cmd == ETHTOOL_GEEPROM) {
        e->data[i] = NvramByte(at);
      } else {
        written_[at] = e->data[i];
      }
    }
    return 0;
  }
  int Legacy(std::uint8_t* block) {
    LegacyRequest req;
    std::memcpy(&req, block, sizeof req);
    switch (req.command) {
      case kLegacyRegRead:
      case kLegacyMemRead:
        req.value = 0;
        for (int i = 0; i < 4; ++i) req.value |= std::uint32_t{Byte(std::uint64_t{req.arg} + i)} << (8 * i);
        break;
      case kLegacyRegWrite:
      case kLegacyMemWrite:
      case kLegacySuspend:
      case kLegacyResume: break;
      default: errno = EOPNOTSUPP; return -1;
    }
    std::memcpy(block, &req, sizeof req);
    return 0;
  }

  std::vector<std::uint8_t> bytes_;
  std::map<std::uint64_t, std::uint8_t> written_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using skelder::fuzz::Check;
  if (size > (1u << 16)) return 0;
  skelder::fuzz::PrivateHostRoot();
  static skelder::platform::FakeClock clock;
  skelder::platform::SetClock(&clock);
  LegacyReplies replies(data, size);
  skelder::platform::ScopedBackend scoped(replies);

  // Chip ids of every group: the input's last byte picks one.
  constexpr std::uint32_t kChips[] = {0x0100, 0x2000, 0x5000, 0x7000, 0xB000, 0xC000, 0x5722000, 0x5724000, 0x5728000};
  AdapterRecord rec{};
  std::strcpy(rec.service_name, kName);
  std::strcpy(rec.driver_name, "gallnic");
  rec.info.nic_type = kNicLegacyGigabit;
  rec.fd = -1;
  rec.vendor_id = skelder::product::kPelorinVendorId;
  rec.chip_rev_id = kChips[(size > 0 ? data[size - 1] : 0) % (sizeof kChips / sizeof kChips[0])];
  rec.function_no = static_cast<std::uint32_t>(size % 2);
  rec.media_type = size % 4 == 0 ? 4 : 1;

  std::uint8_t head[256] = {};
  if (GetNvramAsfReady(&rec, head, 1) == VYKMAPI_OK) {
    for (std::uint32_t type : {0x04u, 0x10u, 0x80u, 0x82u, 0x83u}) {
      const std::int32_t index = DirFindInNvram(&rec, type, head);
      Check(index < 8 || (index >= 0x80 && index < 0x90), "an index of one of the directories");
    }
  }
  std::uint32_t start = 0, len = 0, flag = 0;
  DirNVRAMGetBootStartandLen(&rec, &start, &len, &flag);
  DirValidBootCode(&rec, &flag);
  IsBootcodeSupportSDID(&rec);
  std::uint32_t sb_size = 0;
  if (SB_Nvram_Data_Size(&rec, &sb_size) == VYKMAPI_OK) Check(sb_size <= 0x2000, "a self-boot image within 8 KB");
  std::vector<std::uint8_t> image(kSbImageRecordSize);
  SB_LoadImage(&rec, image.data(), 3);
  SelfbootChecksum(&rec);
  GetRuvdPermMacAddr(&rec);
  Check(rec.info.permanent_mac_addr[sizeof rec.info.permanent_mac_addr - 1] == '\0', "the MAC text is ended");

  std::uint8_t tables[64];
  char version[kAsfVersionTextSize];
  std::uint32_t cfg_start = 0, cfg_len = 0;
  if (GetAsfInfo(&rec, head, tables, sizeof tables, version, &cfg_start, &cfg_len) == VYKMAPI_OK) {
    Check(cfg_len <= sizeof tables, "the table fits its buffer");
    Check(std::memchr(version, 0, sizeof version) != nullptr, "the version text is ended");
  }
  std::uint8_t cfg[64];
  GetMgmtCfg(&rec, cfg, sizeof cfg);
  std::uint32_t vpd_len = 0;
  if (GetKwabExtVpd(&rec, nullptr, &vpd_len) == VYKMAPI_OK && vpd_len <= 4096) {
    std::vector<std::uint8_t> vpd(vpd_len);
    GetKwabExtVpd(&rec, vpd.data(), &vpd_len);
  }
  std::uint32_t offset = 0;
  GetKwabIscsiCfgOffsetLen(&rec, &offset, &len);

  ZOT_PARAMS first{};
  first.version = 3;
  if (GetKwabZotCfg(&rec, &first) == VYKMAPI_OK) {
    Check(first.boot_protocol <= 4 && first.vlan_id <= 0xFFFF, "decoded values in range");
    ZOT_PARAMS set = first;
    if (SetKwabZotCfg(&rec, &set) == VYKMAPI_OK) {
      ZOT_PARAMS again{};
      again.version = 3;
      Check(GetKwabZotCfg(&rec, &again) == VYKMAPI_OK, "settings written read back");
    }
  }

  const std::uint8_t payload[7] = {1, 2, 3, 4, 5, 6, 7};
  DirWrite(&rec, 0x11, payload, sizeof payload, 0, 0, 0);
  if (rec.fd >= 0) skelder::platform::Close(rec.fd);  // the socket the legacy requests keep
  skelder::platform::SetClock(nullptr);
  return 0;
}
