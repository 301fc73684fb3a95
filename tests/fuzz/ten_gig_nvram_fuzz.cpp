// The 10G NVRAM walks over a driver that answers from the input: the input is the NVRAM image
// (its first byte also picks the chip generation and the firmware record's version). The image
// lookup, the firmware information with every version text and ROM chain, the extended VPD read
// and the programming of a VPD image (room search, moves, directory upkeep), the configuration
// blocks' readers and writers (boot agent, resources, FLR, the DCBX bit, the boot images), the
// NIC partitions with their default and address assignment, the VN-tag table and profiles and
// the VLAN table run on it; the version texts also run over the input as an image in memory, and the driver's LLDP and
// DCBX answers are the input's first bytes.

#include <fcntl.h>
#include <linux/ethtool.h>
#include <linux/sockios.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "fuzz_input.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/driver_paths.h"
#include "vykmapi/ten_gig/dcb_nvram.h"
#include "vykmapi/ten_gig/dcbx_params.h"
#include "vykmapi/ten_gig/ten_gig_boot.h"
#include "vykmapi/ten_gig/ten_gig_config.h"
#include "vykmapi/ten_gig/ten_gig_fw_info.h"
#include "vykmapi/ten_gig/ten_gig_nvm.h"
#include "vykmapi/core/private_cmd.h"

namespace {

using namespace skelder;

// A node driver that keeps an NVRAM: EEPROM reads and writes (writes store each whole word
// byte-reversed, as the 10G driver does), its driver information, register reads of 0, every
// other private command answered.
class NvramDriver : public platform::Backend {
 public:
  explicit NvramDriver(std::vector<std::uint8_t> nvram) : nvram_(std::move(nvram)) {}
  ~NvramDriver() override {
    for (int fd : nodes_) ::close(fd);
  }
  const char* Name() const override { return "fuzz NVRAM"; }
  int Open(const char* host_path, int flags, mode_t mode) override {
    const std::string_view path(host_path), dir(platform::kNicNodeDir);
    if (path.size() > dir.size() && path.substr(0, dir.size()) == dir) {
      const int fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
      if (fd >= 0) nodes_.push_back(fd);
      return fd;
    }
    return platform::HostBackend().Open(host_path, flags, mode);
  }
  int Close(int fd) override {
    auto it = std::find(nodes_.begin(), nodes_.end(), fd);
    if (it == nodes_.end()) return platform::HostBackend().Close(fd);
    nodes_.erase(it);
    return ::close(fd);
  }
  int Ioctl(int fd, unsigned long request, void* arg) override {
    if (std::find(nodes_.begin(), nodes_.end(), fd) == nodes_.end()) return platform::HostBackend().Ioctl(fd, request, arg);
    void* record = nullptr;
    std::memcpy(&record, static_cast<std::uint8_t*>(arg) + 16, sizeof record);
    if (record == nullptr) return -1;
    if (request == SIOCDEVPRIVATE) {
      auto* block = static_cast<std::uint8_t*>(record);
      std::uint32_t command = 0;
      std::memcpy(&command, block, sizeof command);
      if (command == 9 || command == 10) {  // LLDP and DCBX: the input's bytes after the command word
        std::memcpy(block + 4, nvram_.data(), std::min<std::size_t>(nvram_.size(), kPrivateBlockSize - 4));
      } else if (command != 11) {
        std::memset(block + 8, 0, 4);  // registers read 0
      }
      return 0;
    }
    if (request != SIOCETHTOOL) return -1;
    auto* e = static_cast<ethtool_eeprom*>(record);
    if (e->cmd == ETHTOOL_GDRVINFO) {
      auto* info = static_cast<ethtool_drvinfo*>(record);
      std::strcpy(info->driver, "pwf2x");
      std::strcpy(info->version, "7.13.1");
      std::strcpy(info->bus_info, "3c:00.0");
      info->eedump_len = static_cast<std::uint32_t>(nvram_.size());
      return 0;
    }
    if (e->cmd != ETHTOOL_GEEPROM && e->cmd != ETHTOOL_SEEPROM) {
      errno = EOPNOTSUPP;
      return -1;
    }
    if (e->offset > nvram_.size() || e->len > nvram_.size() - e->offset) {
      errno = EINVAL;
      return -1;
    }
    if (e->cmd == ETHTOOL_GEEPROM) {
      std::memcpy(e->data, nvram_.data() + e->offset, e->len);
      return 0;
    }
    std::memcpy(nvram_.data() + e->offset, e->data, e->len);
    for (std::uint32_t i = 0; i + 4 <= e->len; i += 4) {
      std::reverse(nvram_.begin() + e->offset + i, nvram_.begin() + e->offset + i + 4);
    }
    return 0;
  }
  int Fstat(int fd, struct stat* st) override {
    if (std::find(nodes_.begin(), nodes_.end(), fd) == nodes_.end()) return platform::HostBackend().Fstat(fd, st);
    std::memset(st, 0, sizeof *st);
    st->st_mode = S_IFCHR | 0600;
    return 0;
  }
  int Socket(int domain, int type, int protocol) override { return platform::HostBackend().Socket(domain, type, protocol); }
  int Uname(struct utsname* name) override { return platform::HostBackend().Uname(name); }
  uid_t Geteuid() override { return 0; }
  int Gethostname(char* name, std::size_t size) override { return platform::HostBackend().Gethostname(name, size); }
  std::time_t Time() override { return 0; }
  int MgmtInit(const vmk_MgmtApiSignature*, std::uint64_t, vmk_MgmtUserHandle*) override { return VMK_NOT_FOUND; }
  int MgmtGetInstances(vmk_MgmtUserHandle, vmk_MgmtInstances*) override { return VMK_NOT_FOUND; }
  int MgmtInvoke(vmk_MgmtUserHandle, std::uint64_t, std::uint64_t, std::uint32_t, void* const*) override {
    return VMK_NOT_FOUND;
  }
  int MgmtDestroy(vmk_MgmtUserHandle) override { return VMK_OK; }

 private:
  std::vector<std::uint8_t> nvram_;
  std::vector<int> nodes_;
};

constexpr std::uint32_t kChips[] = {0x164E, 0x1650, 0x1662, 0x168A};
constexpr std::uint32_t kTypes[] = {0x10000000, 0x20000000, 0x30000000, 0x70000000, 0xA0000001, 0xD0000000,
                                    0x20000001, 0x90800003, 0xA0000003, 0xF0000000, 0x12345678};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::PrivateHostRoot();
  if (size > 0x20000) return 0;
  static platform::FakeClock clock;
  platform::SetClock(&clock);
  const std::uint8_t pick = size > 0 ? data[0] : 0;
  std::vector<std::uint8_t> nvram(data, data + size);
  nvram.resize(std::max<std::size_t>(nvram.size(), 0x1000), 0);

  // The version texts over the input as an image in memory.
  std::vector<std::uint32_t> words((size + 3) / 4 + 1, 0);
  std::memcpy(words.data(), data, size);
  for (std::uint32_t type : kTypes) {
    char text[kTzraVersionTextBytes];
    TZRA_FW_INFO info{};
    info.version = 11;
    common_nvm_fw_ver_string(nullptr, 0, type, text, &info, words.data(), static_cast<std::uint32_t>(size));
    fuzz::Check(std::memchr(text, '\0', sizeof text) != nullptr, "version text terminated");
  }

  NvramDriver driver(nvram);
  platform::ScopedBackend scoped(driver);
  AdapterRecord rec{};
  rec.info.nic_type = kNicTenGig;
  rec.chip_rev_id = kChips[pick & 3] << 16;
  rec.fd = -1;
  rec.nvram_size = static_cast<std::uint32_t>(nvram.size());
  std::strcpy(rec.service_name, "vmnic0");
  std::strcpy(rec.driver_name, "pwf2x");

  std::uint32_t offset = 0, length = 0;
  for (std::uint32_t type : kTypes) GetTzraCfgOffsetLen(&rec, type, &offset, &length);
  TZRA_FW_INFO info{};
  info.version = 1 + (pick >> 2) % 11;
  if (GetTzraFwInfo(&rec, &info) == VYKMAPI_OK) {
    for (const char* t : {info.bc_ver, info.zot_ver, info.ipmi_ver, info.l2t_ver, info.wyc_ver}) {
      fuzz::Check(std::memchr(t, '\0', 16) != nullptr, "firmware text terminated");
    }
  }
  std::uint32_t vpd[64] = {};
  std::uint32_t vpd_length = sizeof vpd;
  GetTzraExtVpd(&rec, vpd, &vpd_length);
  fuzz::Check(vpd_length <= sizeof vpd, "VPD length bounded by the buffer");
  std::uint32_t image[16] = {0x01000000};
  if ((pick & 0x80) != 0 && size >= 88) std::memcpy(image, data + size - 64, 64);  // maybe a section table
  common_nvm_prog_image_in_extended_dir(&rec, image, sizeof image);

  // The configuration blocks, read and written back.
  ZOT_PARAMS zot{};
  zot.version = 1 + pick % 3;
  if (GetTzraZotCfg(&rec, &zot) == VYKMAPI_OK) SetTzraZotCfg(&rec, &zot);
  RES_CFG res{};
  res.version = 3;
  if (GetTzraResCfg(&rec, &res) == VYKMAPI_OK) {
    res.enabled_protocols ^= 1;
    SetTzraResCfg(&rec, &res);
  }
  std::uint32_t flr = 0;
  if (GetTzraFLRCfg(&rec, &flr) == VYKMAPI_OK) SetTzraFLRCfg(&rec, flr ^ 1);
  DcbNvramCfg dcb{1, 0};
  if (GetDcbNvramCfg(&rec, &dcb) == VYKMAPI_OK) SetDcbNvramCfg(&rec, &dcb);
  std::uint8_t boot[256];
  std::uint32_t boot_length = sizeof boot;
  if (GetTzraIscsiCfg(&rec, boot, &boot_length) == VYKMAPI_OK) {
    fuzz::Check(boot_length <= sizeof boot, "boot image bounded by the buffer");
    SetTzraIscsiCfg(&rec, boot, boot_length);
  }

  // Partitions, VN-tag and VLAN tables, read and written back.
  NIC_PART_CFG part{};
  part.version = 1 + pick % 5;
  if (GetTzraNicPartCfg(&rec, &part) == VYKMAPI_OK) SetTzraNicPartCfg(&rec, &part);
  ConfigNicPartMAC(&rec);
  NIV_CFG niv{};
  niv.version = 1 + pick % 3;
  if (GetTzraNivCfg(&rec, &niv) == VYKMAPI_OK) SetTzraNivCfg(&rec, &niv);
  NIV_PORT_PROFILE profile{};
  profile.version = 1;
  GetNivPortProfile(&rec, &profile);
  VLAN_TABLE vlan{};
  vlan.version = 1;
  if (GetTzraNicVLanCfg(&rec, &vlan) == VYKMAPI_OK) SetTzraNicVLanCfg(&rec, &vlan);

  // The driver's LLDP and DCBX answers.
  LLDP_PARAMS lldp{};
  lldp.version = 2;
  GetLldpParams(&rec, &lldp);
  DCBX_PARAMS dcbx{};
  dcbx.version = pick % 6;
  GetDcbxParams(&rec, &dcbx);
  platform::SetClock(nullptr);
  return 0;
}
