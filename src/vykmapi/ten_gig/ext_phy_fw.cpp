#include "vykmapi/ten_gig/ext_phy_fw.h"

#include <cstring>

#include "platform/clock.h"
#include "platform/sys.h"
#include "runtime/byte_order.h"
#include "vykmapi/core/driver_request.h"
#include "vykmapi/ten_gig/ext_phy_access.h"
#include "vykmapi/ten_gig/ten_gig_identity.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/native_access/vyk_native.h"
#include "vykmapi/vykmapi.h"

namespace {

constexpr std::uint32_t kHeaderSize = sizeof(PHY_FW_IMAGE_HEADER);
constexpr std::uint32_t kTypeMask = 0xFF00;

// Image types and the PHY type each must meet.
constexpr struct {
  char text[5];
  std::uint32_t phy_type;
} kImageTypes[] = {
    {"Pzya", 0x700}, {"Pzyd", 0xB00}, {"Pzye", 0xD00}, {"Pzyf", 0x1100}, {"Pzyg", 0x1200},
    {"Pzyh", 0x300}, {"Pzyi", 0x600}, {"Pzyj", 0x900}, {"sfph", 0x800},
};

using Method = std::uint32_t (*)(AdapterRecord*, const std::uint8_t*, std::uint32_t);

// The download methods by the matched PHY type (the SPI ROM method for every other type), with
// the data each reads at least.
struct MethodRow {
  std::uint32_t types[4];
  Method run;
  const char* name;
  std::uint32_t min_data;
};
constexpr MethodRow kMethods[] = {
    {{0x800}, phyfw_sfx7101_flash_download, "phyfw_sfx7101_flash_download", kSfx7101VersionEnd},
    {{0x700}, phyfw_pzya_flash_download, "phyfw_pzya_flash_download", 0},
    {{0xB00, 0xD00, 0x1100, 0x1200}, phyfw_pzyb_flash_download, "phyfw_pzyb_flash_download", 0},
};
constexpr MethodRow kSpiRomMethod{{}, phyfw_pelr_flash_download, "phyfw_pelr_flash_download", kPelrRomSize};

const MethodRow& MethodFor(std::uint32_t phy_type) {
  for (const MethodRow& m : kMethods) {
    for (std::uint32_t t : m.types) {
      if (t != 0 && t == phy_type) return m;
    }
  }
  return kSpiRomMethod;
}

using skelder::runtime::Le32;

std::uint32_t InvalidFile() {
  MapiDebugPrint(kLogError, "Invalid PHY firmware file\n");
  return VYKMAPI_INVALID_PHY_FW_FILE;
}

// SFX7101 registers.
constexpr std::uint32_t kSfxControl = 0xC000;
constexpr std::uint32_t kSfxVersion1 = 0xC026;
constexpr std::uint32_t kSfxVersion2 = 0xC027;
constexpr std::uint32_t kDspAccess = 0xD000;
constexpr std::uint32_t kSpiMux = 0xD008;
constexpr std::uint32_t kSpiBytes = 0xE028;
constexpr std::uint32_t kSpiFifo = 0xE02A;
constexpr std::uint32_t kSpiCtrl = 0xE12A;
constexpr std::uint16_t kDspWaiting = 0x000A;
constexpr std::uint16_t kDspAccepted = 0x0010;
constexpr std::uint32_t kSfxLimit = 0x27F0E;
constexpr std::uint32_t kSfxVersionAt = 0x14E;

// The SFX7101 method's writes: a failure is logged with the register's name and the download
// goes on.
struct SfxWriter {
  AdapterRecord* rec;
  void operator()(std::uint32_t reg, std::uint32_t value, const char* name, bool logged = true) const {
    std::uint32_t s = phyfw_cl45_write(rec, kPhyDevPcs, reg, value);
    if (s != VYKMAPI_OK && logged) {
      MapiDebugPrint(kLogError, "phyfw_sfx7101_flash_download() phyfw_cl45_write() %s failed %lu\r\n", name,
                     static_cast<unsigned long>(s));
    }
  }
  void Transfer(std::uint32_t count) const {
    (*this)(kSpiBytes, count, "MDIO_PCS_REG_7101_SPI_BYTES_TO_TRANSFER_ADDR");
    (*this)(kSpiCtrl, 0x0001, "MDIO_PCS_REG_7101_SPI_CTRL_ADDR");
  }
  void Command(std::uint32_t opcode) const {
    (*this)(kSpiFifo, opcode, "MDIO_PCS_REG_7101_SPI_FIFO_ADDR");
    Transfer(1);
  }
};

std::uint32_t SfxRead(AdapterRecord* rec, std::uint32_t devad, std::uint32_t reg, std::uint16_t* value,
                      const char* name) {
  std::uint32_t s = phyfw_cl45_read(rec, devad, reg, value);
  if (s != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "phyfw_sfx7101_flash_download() phyfw_cl45_read() %s failed %lu\r\n", name,
                   static_cast<unsigned long>(s));
  }
  return s;
}

}  // namespace

std::uint32_t phyfw_verify_image_header(const std::uint8_t* image, std::uint32_t length, std::uint32_t* phy_type) {
  if (length < kHeaderSize) {
    MapiDebugPrint(kLogError, "phyfw_verify_image_header() image of %u bytes is shorter than its header\r\n", length);
    return InvalidFile();
  }
  const std::uint32_t magic = Le32(image), version = Le32(image + 4), type = Le32(image + 8);
  if (magic != kPhyFwMagic || version != kPhyFwVersion) {
    MapiDebugPrint(kLogError,
                   "phyfw_verify_image_header() Invalid image header: Magic = 0x%x, version = 0x%x, phy_type = 0x%x\r\n",
                   magic, version, type);
    return InvalidFile();
  }
  for (const auto& t : kImageTypes) {
    if (std::memcmp(image + 8, t.text, 4) == 0) {
      *phy_type = t.phy_type;
      MapiDebugPrint(kLogInfo, "phyfw_verify_image_header: return VYKMAPI_OK\n");
      return VYKMAPI_OK;
    }
  }
  MapiDebugPrint(kLogError, "phyfw_verify_image_header() Invalid phy type 0x%x for header verification\r\n", type);
  return InvalidFile();
}

std::uint32_t phyfw_flash_download(AdapterRecord* rec, const std::uint8_t* image, std::uint32_t length) {
  if (length >= kHeaderSize) {
    MapiDebugPrint(kLogInfo, "Image Header: type = 0x%x, image_info = 0x%x, byte_cnt = 0x%x\n", Le32(image + 8),
                   Le32(image + 12), Le32(image + 16));
  }
  std::uint32_t phy_type = 0;
  if (std::uint32_t s = phyfw_verify_image_header(image, length, &phy_type); s != VYKMAPI_OK) return s;
  if (phyfw_get_phy_addr(rec, &phy_type) == 0) {
    MapiDebugPrint(kLogError, "phyfw_flash_download() no matching PHY 0x%08lX\r\n", static_cast<unsigned long>(phy_type));
    return VYKMAPI_NOT_SUPPORTED_NIC;
  }
  const std::uint8_t* data = image + kHeaderSize;
  const std::uint32_t size = length - kHeaderSize;
  MapiDebugPrint(kLogInfo, "phyfw_flash_download: data = 0x%x, size = 0x%x\n", kHeaderSize, size);
  const MethodRow& method = MethodFor(phy_type & kTypeMask);
  if (size < method.min_data) {
    MapiDebugPrint(kLogError, "phyfw_flash_download() %s() reads %u bytes of data, the image holds %u\r\n", method.name,
                   method.min_data, size);
    return InvalidFile();
  }
  std::uint16_t probe = 0;
  if (phyfw_cl45_read(rec, kPhyDevPma, 0x0001, &probe) != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "Failed accessing phy register\n");
    return VYKMAPI_PHY_ACCESS_FAILED;
  }
  MapiDebugPrint(kLogInfo, "phyfw_flash_download: call phyfw_cb_prepare_for_upgrade()\n");
  if (phyfw_cb_prepare_for_upgrade(rec) != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "Failed preparing for upgrade\n");
    return VYKMAPI_PHY_ACCESS_FAILED;
  }
  MapiDebugPrint(kLogInfo, "phyfw_flash_download: call individual download furnction\n");
  const std::uint32_t result = method.run(rec, data, size);
  if (result != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "phyfw_flash_download() %s() failed %lu\r\n", method.name,
                   static_cast<unsigned long>(result));
  }
  if (std::uint32_t s = phyfw_cb_restore_link(rec); s != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "Failed restoring link\n");
    return s;
  }
  MapiDebugPrint(kLogInfo, "phyfw_flash_download: return uRet = 0x%x\n", result);
  return result;
}

std::uint32_t WriteTzraPhyFw(AdapterRecord* rec, const std::uint8_t* image, std::uint32_t length) {
  PhyFwCtx ctx;
  rec->phy_ctx = &ctx;
  if (rec->native_kind != kNativeKindTenGig) {
    char path[kNodePathSize] = {};
    DriverNodePath(rec->service_name, path, sizeof path);
    MapiDebugPrint(kLogInfo, "GetDrvInfo: pAdapter->service_name = %s, intf = %s\n", rec->service_name, path);
    // A node that cannot be opened fails the first PHY access.
    ctx.fd = OpenDriverNode(rec->service_name);
  }
  FillInterfaceRequest(&ctx.mii, rec->service_name, nullptr);
  std::uint32_t status = IdentifyTzraPort(rec);
  if (status != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "WriteTzraPhyFw() IdentifyTzraPort() failed(%lu)\r\n", static_cast<unsigned long>(status));
  } else {
    status = phyfw_flash_download(rec, image, length);
  }
  if (ctx.fd >= 0) skelder::platform::Close(ctx.fd);
  rec->phy_ctx = nullptr;
  return status;
}

std::uint32_t phyfw_sfx7101_sp_sw_reset(AdapterRecord* rec) {
  std::uint32_t failure = VYKMAPI_OK;
  std::uint16_t value = 0;
  if (std::uint32_t s = phyfw_cl45_read(rec, kPhyDevPma, kSfxControl, &value); s != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "phyfw_sfx7101_sp_sw_reset() phyfw_cl45_read() failed %lu\r\n", static_cast<unsigned long>(s));
    failure = s;
  }
  bool cleared = false;
  for (int pass = 0; pass < 10 && !cleared; ++pass) {
    skelder::platform::SleepMicroseconds(50000);
    std::uint32_t s = phyfw_cl45_write(rec, kPhyDevPma, kSfxControl, value | 0x8000u);
    if (s == VYKMAPI_OK) s = phyfw_cl45_read(rec, kPhyDevPma, kSfxControl, &value);
    if (s != VYKMAPI_OK) {
      MapiDebugPrint(kLogError, "phyfw_sfx7101_sp_sw_reset() phyfw_cl45_write() failed %lu\r\n", static_cast<unsigned long>(s));
      failure = s;
    }
    cleared = (value & 0x8000) == 0;
  }
  if (!cleared) {
    MapiDebugPrint(kLogError, "phyfw_sfx7101_sp_sw_reset() reset failed\r\n");
    return VYKMAPI_PHY_FW_DOWNLOAD_FAILED;
  }
  if (failure != VYKMAPI_OK) {
    MapiDebugPrint(kLogInfo, "phyfw_sfx7101_sp_sw_reset() failed %lu\r\n", static_cast<unsigned long>(failure));
  }
  return failure;
}

std::uint32_t phyfw_sfx7101_flash_download(AdapterRecord* rec, const std::uint8_t* data, std::uint32_t size) {
  MapiDebugPrint(kLogError, "phyfw_sfx7101_flash_download: file_size=0x%x\n", size);
  if (size < kSfx7101VersionEnd) return InvalidFile();
  std::uint32_t limit = size;
  if (size > kSfxLimit) {
    limit = kSfxLimit;
    MapiDebugPrint(kLogError, "Warning, file size was %d bytes truncated to %d bytes\n", static_cast<int>(size), 0x27F00);
  }
  const std::uint8_t* version = data + kSfxVersionAt;
  MapiDebugPrint(kLogError, "File version is %c%c", version[0], version[1]);
  MapiDebugPrint(kLogError, "%c%c\n", version[2], version[3]);
  if (std::uint32_t s = phyfw_sfx7101_sp_sw_reset(rec); s != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "phyfw_sfx7101_flash_download() phyfw_sfx7101_sp_sw_reset() failed %lu\r\n",
                   static_cast<unsigned long>(s));
    return s;
  }
  skelder::platform::SleepMicroseconds(500000);
  std::uint16_t dsp = 0;
  if (std::uint32_t s = SfxRead(rec, kPhyDevPcs, kDspAccess, &dsp, "MDIO_PCS_REG_7101_DSP_ACCESS"); s != VYKMAPI_OK) {
    return s;
  }
  if (dsp != kDspWaiting) {
    MapiDebugPrint(kLogError, "DSP is not in waiting on download mode. Expected 0x000A, read 0x%04X\n", dsp);
    MapiDebugPrint(kLogError, "Download failed\n");
    return VYKMAPI_PHY_FW_DOWNLOAD_FAILED;
  }
  const SfxWriter write{rec};
  write(kSpiMux, 1, "MDIO_PCS_REG_7101_SPI_MUX");
  for (std::uint32_t v : {0x0000u, 0x0020u, 0x0000u}) write(kSpiCtrl, v, "MDIO_PCS_REG_7101_SPI_CTRL_ADDR");
  write.Command(0x06);  // write enable
  write.Command(0xC7);  // chip erase
  MapiDebugPrint(kLogError, "Erasing flash, this takes 10 seconds...\n");
  skelder::platform::SleepMicroseconds(10000000);
  MapiDebugPrint(kLogError, "Downloading flash, please wait...\n");

  // Page programs of four bytes; the passes are counted from the bytes sent, so none goes
  // without data.
  std::uint32_t o = 0;
  auto page = [&](std::uint32_t at_most, bool logged) {
    write.Command(0x06);
    write(kSpiFifo, 0x02, "MDIO_PCS_REG_7101_SPI_FIFO_ADDR");
    write(kSpiFifo, o >> 16, "MDIO_PCS_REG_7101_SPI_FIFO_ADDR");
    write(kSpiFifo, o >> 8, "MDIO_PCS_REG_7101_SPI_FIFO_ADDR");
    write(kSpiFifo, o & 0xFFFF, "MDIO_PCS_REG_7101_SPI_FIFO_ADDR");
    std::uint32_t n = 0;
    for (; n < at_most && o < limit; ++n, ++o) {
      const auto widened = static_cast<std::uint16_t>(static_cast<std::int16_t>(static_cast<std::int8_t>(data[o])));
      write(kSpiFifo, widened, "MDIO_PCS_REG_7101_SPI_FIFO_ADDR", logged);
    }
    write.Transfer(4 + n);
    skelder::platform::SleepMicroseconds(5000);
    if (o % 1024 == 0) {
      MapiDebugPrint(kLogError, "phyfw_sfx7101_flash_download() downloaded %d out of %d\r\n", static_cast<int>(o),
                     static_cast<int>(limit));
    }
  };
  const std::uint32_t passes = limit / 4;
  for (std::uint32_t p = 0; p < passes; ++p) page(4, true);
  if ((limit & 3) != 0) page(limit & 3, false);
  MapiDebugPrint(kLogError, "phyfw_sfx7101_flash_download() downloaded done (%d out of %d)\r\n", static_cast<int>(o),
                 static_cast<int>(limit));

  if (phyfw_cb_complete_upgrade(rec) != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "Failed completing upgrade process\n");
    return VYKMAPI_PHY_FW_DOWNLOAD_FAILED;
  }
  SfxRead(rec, kPhyDevPcs, kDspAccess, &dsp, "MDIO_PCS_REG_7101_DSP_ACCESS");
  if ((dsp & kDspAccepted) == 0) {
    MapiDebugPrint(kLogError, "phyfw_sfx7101_flash_download() download failed. Please check file.\r\n");
    return VYKMAPI_PHY_FW_DOWNLOAD_FAILED;
  }
  // A version that cannot be read does not verify the download.
  std::uint16_t ver1 = 0, ver2 = 0;
  const bool read1 = SfxRead(rec, kPhyDevPma, kSfxVersion1, &ver1, "MDIO_PMA_REG_7101_VER1") == VYKMAPI_OK;
  const bool read2 = SfxRead(rec, kPhyDevPma, kSfxVersion2, &ver2, "MDIO_PMA_REG_7101_VER2") == VYKMAPI_OK;
  if (read1 && read2 && version[0] == (ver2 & 0xFF) && version[1] == (ver2 >> 8) && version[2] == (ver1 & 0xFF) &&
      version[3] == (ver1 >> 8)) {
    MapiDebugPrint(kLogInfo, "phyfw_sfx7101_flash_download() downloadok\r\n");
    return VYKMAPI_OK;
  }
  MapiDebugPrint(kLogError, "phyfw_sfx7101_flash_download() download failed.\r\n");
  return VYKMAPI_PHY_FW_DOWNLOAD_FAILED;
}

void PhyFwMailboxWord(const std::uint8_t* data, std::uint32_t size, std::uint32_t i, std::uint16_t* low,
                      std::uint16_t* high) {
  auto at = [&](std::uint32_t k) -> std::uint16_t { return i + k < size ? data[i + k] : 0; };
  *low = static_cast<std::uint16_t>(at(0) | at(1) << 8);
  *high = static_cast<std::uint16_t>(at(2) | at(3) << 8);
}
