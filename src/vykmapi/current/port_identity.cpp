#include "vykmapi/current/port_identity.h"

#include <array>
#include <cstring>

#include "vykmapi/current/nvm_cfg1.h"
#include "vykmapi/current/nvm_directory.h"
#include "vykmapi/current/secure_nvm.h"
#include "vykmapi/base/device_snapshot.h"
#include "vykmapi/core/device_words.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/vykmapi.h"

namespace {

constexpr std::uint32_t kIdentifyRegister = 0x9778;
constexpr std::uint32_t kExtPhyCapability = 0x1000;
constexpr std::uint32_t kCompatibleOptionSeq = 4;
constexpr std::uint32_t kSpeedUnknown = 0xFFFFFFFF;
constexpr std::uint32_t kLinkStatusOffset = 4;
constexpr std::uint32_t kMediaInfoOffset = 0x214;

std::uint32_t PortCount(std::uint32_t mode) {
  switch (mode) {
    case 2:
    case 11:
    case 13:
    case 19:
    case 21: return 1;
    case 3:
    case 4:
    case 5:
    case 14:
    case 18: return 4;
    default: return 2;
  }
}

bool KnownSpeed(std::uint32_t code) { return code <= 7 && code != 3; }

// One register word for the live copy's accessor.
std::uint32_t LiveCfg1Word(AdapterRecord* rec, std::uint32_t address, std::uint32_t* value) {
  return reg_read(rec, address, value);
}

// The fields of the live NVM_CFG1 copy as identification asks for them: from the caller's whole
// copy when it read one, else each word from the chip when first asked for (kept for the chip
// while a host scan is open). A field that cannot be read reads 0, as in a zeroed copy, and the
// first failing read's status is kept.
class LiveCfg1 {
 public:
  LiveCfg1(AdapterRecord* rec, const std::uint8_t* whole, std::uint32_t whole_status)
      : whole_(whole), status_(whole_status), words_(rec, KeptBlock::kNvmCfg1Used, &LiveCfg1Word) {}
  std::uint32_t Get(Cfg1Field f, std::uint32_t area = 0) {
    if (whole_ != nullptr) return Cfg1Get(whole_, f, area);
    std::uint8_t word[4] = {};
    std::uint32_t value = 0;
    if (Address() && Keep(words_.Word(address_ + f.offset + area, &value))) std::memcpy(word, &value, sizeof word);
    return (Cfg1Word(word, 0) & FieldMask(f)) >> f.shift;
  }
  std::uint32_t status() const { return status_; }

 private:
  bool Keep(std::uint32_t status) {
    if (status_ == 0) status_ = status;
    return status == 0;
  }
  // Where the copy lies, looked up once, at the first field asked for.
  bool Address() {
    if (!looked_up_) {
      looked_up_ = true;
      found_ = Keep(get_nvm_cfg1_addr(words_.record(), &address_));
    }
    return found_;
  }

  const std::uint8_t* whole_;
  std::uint32_t status_;
  DeviceWords words_;
  bool looked_up_ = false, found_ = false;
  std::uint32_t address_ = 0;
};

// The port shut-down flag from the NVM's NVM_CFG1 image: 0 without the image, unchanged when
// it cannot be read.
void ReadPortShutdown(AdapterRecord* rec, std::uint32_t port) {
  KeptDeviceReads kept(rec, KeptBlock::kNvmImages, 0);
  std::uint32_t offset = 0, length = 0;
  if (nvm_find_image(rec->service_name, kNvmCfg1Type, &offset, &length) != 0) {
    rec->port_shutdown = 0;
    return;
  }
  std::uint8_t image[kNvmCfg1Size];
  if (secure_nvm_read(rec->service_name, offset, kNvmCfg1Size, image, 1) != 0) return;
  rec->port_shutdown = Cfg1Get(image, kPortShutdown, PortArea(port));
}

void SetFecFromLink(AdapterRecord* rec, std::uint32_t link, std::uint32_t phy) {
  const std::uint32_t mfw = (link >> 7) & 0xF;
  if (mfw == 0) {
    rec->mfw_speed = 0;
    if ((rec->flags & kFlagLka) != 0) {
      const std::uint32_t mode = (link >> 20) & 7;
      if (mode >= 1 && mode <= 6) {
        rec->fec_autoneg[0] = 1;
        rec->fec_autoneg[1] = mode;
      }
    } else if ((rec->flags & kFlagWkb) != 0) {
      rec->fec_autoneg[0] = (phy & 0xFFFF) != 16 ? 1 : 0;
      rec->fec_autoneg[1] = 0;
    }
    return;
  }
  rec->mfw_speed = KnownSpeed(mfw) ? mfw : kSpeedUnknown;
  switch ((link >> 17) & 7) {
    case 1:
      rec->fec_forced[0] = 1;
      rec->fec_forced[1] = 1;
      break;
    case 2:
    case 7:
      rec->fec_forced[0] = 1;
      rec->fec_forced[1] = 2;
      break;
    default: break;  // 0 is {0, 0}; 3 to 6 stay cleared
  }
}

}  // namespace

std::uint32_t IdentifyNUXXPort(AdapterRecord* rec, std::uint8_t* nvm_cfg1, IdentifyReads* reads) {
  {
    McpPublicArea area(rec);
    read_mcp_public_data(rec, &area);
  }
  std::uint32_t whole_status = 0;
  if (nvm_cfg1 != nullptr) {
    std::memset(nvm_cfg1, 0, kNvmCfg1Size);
    whole_status = read_nvm_cfg1(rec, nvm_cfg1);
  }
  LiveCfg1 cfg(rec, nvm_cfg1, whole_status);
  const auto record_reads = [&] {
    if (reads != nullptr) reads->cfg_status = cfg.status();
  };

  const std::uint32_t mf_mode = cfg.Get(kCfgMfMode);
  if (mf_mode == 7) rec->oem_mode = 4;
  if (mf_mode == 6) rec->oem_mode = 6;
  if (mf_mode == 8) rec->oem_mode = 9;
  MapiDebugPrint(kLogInfo, "oem_mode 0x%X padapter->oem_mode 0x%X\n", mf_mode, rec->oem_mode);

  rec->pf_id = 0;
  rec->path_id = 0;
  rec->uMaxPhyPorts = PortCount(cfg.Get(kCfgPortMode));

  std::uint32_t value = 0;
  if (std::uint32_t status = reg_read(rec, kIdentifyRegister, &value); status != 0) {
    MapiDebugPrint(kLogError, "IdentifyNUXXPort() DoNicIOCTL() failed(%u)\r\n", status);
    record_reads();
    return status;
  }
  if (rec->uMaxPhyPorts == 2) rec->port_number = (rec->path_id & 1) | rec->pf_id;
  if (rec->uMaxPhyPorts == 4) rec->port_number = ((rec->path_id & 1) << 1) | rec->pf_id;

  rec->phy_cfg = cfg.Get(kPortPhyCfg);
  rec->ext_phy_word = cfg.Get(kPortExtPhy);
  if ((rec->ext_phy_word & 0xFF) == 1) rec->supported_flag |= kExtPhyCapability;

  const std::uint32_t port = rec->function_no % rec->uMaxPhyPorts;
  ReadPortShutdown(rec, port);

  rec->ext_phy_type = rec->ext_phy_word & 0xFF;
  rec->vantix_enabled = 0;
  rec->driver_speed = 0;
  rec->mfw_speed = 0;
  rec->fec_autoneg[0] = rec->fec_autoneg[1] = 0;
  rec->fec_forced[0] = rec->fec_forced[1] = 0;

  rec->speed_cap_mask = cfg.Get(kPortSpeedCap, PortArea(port));
  if ((rec->flags & kFlagLkp) != 0) rec->ext_speed_cap_mask = cfg.Get(kPortExtSpeedCap, PortArea(port));
  const std::uint32_t link = cfg.Get(kPortLink, PortArea(port));
  const std::uint32_t phy = cfg.Get(kPortPhyCfg, PortArea(port));
  rec->driver_speed = KnownSpeed(link & 0xF) ? (link & 0xF) : kSpeedUnknown;
  SetFecFromLink(rec, link, phy);
  rec->vantix_enabled = (link >> 23) & 1;

  const std::uint32_t seq = cfg.Get(kCfgRemovedOptionSeq);
  rec->is_incompatible = seq > kCompatibleOptionSeq ? 1 : 0;
  MapiDebugPrint(kLogInfo, "nRemovedOptSeqNo %u NVM_CFG_removed_option_seq %u\r\n", kCompatibleOptionSeq, seq);
  record_reads();
  return 0;
}

std::uint32_t IdentifyForWrite(AdapterRecord* rec, const char* routine, std::uint8_t* nvm_cfg1, bool check_layout) {
  IdentifyReads reads;
  if (std::uint32_t s = IdentifyNUXXPort(rec, nvm_cfg1, &reads); s != 0) return s;
  if (!reads.Complete()) {
    MapiDebugPrint(kLogError, "%s() the chip's configuration could not be read (%u)\r\n", routine, reads.cfg_status);
    return VYKMAPI_READ_REGISTER_FAILED;
  }
  if (check_layout && rec->is_incompatible != 0) {
    MapiDebugPrint(kLogError, "%s() NVM CFG layout is not compatible\r\n", routine);
    return VYKMAPI_INTERNAL_DATA_ERROR;
  }
  return VYKMAPI_OK;
}

std::uint32_t UpdateNUXXSpeed(AdapterRecord* rec) {
  if (rec->link_state != kLinkUp) rec->phy_link_speed_mbps = 0;
  if (rec->uMaxPhyPorts == 0) {
    MapiDebugPrint(kLogError, "UpdateNUXXSpeed pAdapter->uMaxPhyPorts is ZERO not updating phy_link_speed_mbps\n");
    return VYKMAPI_OK;
  }
  const std::uint32_t port = rec->function_no % rec->uMaxPhyPorts;
  std::uint32_t status_word = 0;
  const std::uint32_t status = read_public_port_word(rec, port, kLinkStatusOffset, &status_word);
  switch (status_word & 0x1E) {
    case 2:
    case 4: rec->phy_link_speed_mbps = 1000; break;
    case 6: rec->phy_link_speed_mbps = 10000; break;
    case 8: rec->phy_link_speed_mbps = 20000; break;
    case 10: rec->phy_link_speed_mbps = 40000; break;
    case 12: rec->phy_link_speed_mbps = 50000; break;
    case 14: rec->phy_link_speed_mbps = 100000; break;
    case 16: rec->phy_link_speed_mbps = 25000; break;
    default: break;
  }
  // A word that cannot be read leaves the media information 0 (reg_read logs it).
  McpPublicArea area(rec);
  std::uint32_t media = 0;
  area.Port(port, kMediaInfoOffset / 4, &media);
  rec->additional_media_info = media;
  MapiDebugPrint(kLogInfo, "UpdateNuxxAdapterInfo [%s] additional_media_info [0x%X]\n", rec->service_name,
                 rec->additional_media_info);
  return status;
}

std::uint32_t UpdateNuxxAdapterInfo(AdapterRecord* rec) {
  const std::uint32_t status = IdentifyNUXXPort(rec, nullptr);
  if (status == VYKMAPI_OK) UpdateNUXXSpeed(rec);
  return status;
}

std::uint32_t nvm_func_index(const AdapterRecord* rec, std::uint32_t a) {
  a &= 0xFF;
  if ((rec->flags & (kFlagLka | kFlagLkp)) != 0) return a;
  return ((a & 1) << 3) | (a >> 1);
}

void nvm_mac_to_u64(std::uint64_t* out, std::uint32_t upper, std::uint32_t lower) {
  *out = (std::uint64_t{__builtin_bswap32(lower)} << 16) + (__builtin_bswap32(upper & 0xFFFF) >> 16);
}

std::uint32_t read_image_bytes(AdapterRecord* rec, std::uint32_t base, std::uint32_t offset, std::uint32_t length,
                               std::uint8_t* out) {
  return secure_nvm_read(rec->service_name, base + offset, length, out, 1);
}

std::uint32_t ReadNvmCfg1Image(AdapterRecord* rec, std::uint8_t* out) {
  std::uint32_t offset = 0, length = 0;
  if (std::uint32_t s = nvm_find_image(rec->service_name, kNvmCfg1Type, &offset, &length); s != 0) return s;
  return secure_nvm_read(rec->service_name, offset, kNvmCfg1Size, out, 1);
}

void append_text(char* dst, const char* src) { std::memcpy(dst + std::strlen(dst), src, std::strlen(src) + 1); }
