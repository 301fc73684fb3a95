#include "vykmapi/earlier/nvram_access.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/clock.h"
#include "platform/sys.h"
#include "vykmapi/core/device_change.h"
#include "vykmapi/base/device_snapshot.h"
#include "vykmapi/core/driver_helpers.h"
#include "vykmapi/core/driver_predicates.h"
#include "vykmapi/core/driver_request.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/core/private_cmd.h"
#include "vykmapi/earlier/driver_interface.h"
#include "vykmapi/earlier/power_state.h"
#include "vykmapi/earlier/register_access.h"
#include "vykmapi/earlier/nvram_kind.h"
#include "vykmapi/native_access/vyk_native.h"
#include "vykmapi/vykmapi.h"

namespace {

constexpr std::uint32_t kPiecePauseMicros = 1000;
constexpr unsigned kLegacyAttempts = 10;
constexpr int kLegacyBusyErrno = EFAULT;  // the legacy driver's "try again"

constexpr std::uint32_t kLocalCtrl = 0x6808;
constexpr std::uint32_t kLocalCtrlWriteProtect = 0x8000;  // bit 15
constexpr std::uint32_t kLocalCtrlEepromEnable = 0x1000;  // bit 12

// The one request buffer of a transfer: the header and the largest piece.
struct EepromBuffer {
  EepromRequest head;
  std::uint8_t data[kEepromLargePiece];
};

void Pause() { skelder::platform::SleepMicroseconds(kPiecePauseMicros); }

std::uint32_t Min(std::uint32_t a, std::uint32_t b) { return a < b ? a : b; }

// The sibling of a shared EEPROM, held and write-enabled for one write.
class SharedEeprom {
 public:
  explicit SharedEeprom(AdapterRecord* rec)
      : peer_(rec->lom_state == kLomShared ? rec->lom_peer : nullptr) {}
  SharedEeprom(const SharedEeprom&) = delete;
  SharedEeprom& operator=(const SharedEeprom&) = delete;
  ~SharedEeprom() { End(); }

  // Takes the sibling's lock and enables writes; 0, or the status that ends the write.
  std::uint32_t Begin() {
    if (peer_ == nullptr) return VYKMAPI_OK;
    std::uint32_t s = VykmapiInitDiag(peer_->handle);
    if (s != VYKMAPI_OK) {
      MapiDebugPrint(kLogError, "EthtoolSetEeprom(): VykmapiInitDiag() failed %u.", s);
      peer_ = nullptr;
      return s;
    }
    if (RuvoRegRd(peer_, kLocalCtrl, &kept_) == 0) {
      MapiDebugPrint(kLogError, "EthtoolSetEeprom() read GRC_MISC_LOCAL_CTRL failed.");
      VykmapiUnInitDiag(peer_->handle);
      peer_ = nullptr;
      return VYKMAPI_READ_REGISTER_FAILED;
    }
    util_write_LocalCtrl(peer_, (kept_ & ~kLocalCtrlWriteProtect) | kLocalCtrlEepromEnable);
    return VYKMAPI_OK;
  }

  // Restores the register and gives the lock back; the lock's status.
  std::uint32_t End() {
    if (peer_ == nullptr) return VYKMAPI_OK;
    util_write_LocalCtrl(peer_, kept_);
    std::uint32_t s = VykmapiUnInitDiag(peer_->handle);
    peer_ = nullptr;
    return s;
  }

 private:
  AdapterRecord* peer_;
  std::uint32_t kept_ = 0;
};

// The legacy loop on the record's socket (drivers without node access).
std::uint32_t LegacyTransfer(AdapterRecord* rec, std::uint32_t offset, std::uint8_t* read_to,
                             const std::uint8_t* write_from, std::uint32_t length) {
  const bool read = read_to != nullptr;
  const std::uint32_t unit = GetEepromMaxAccessSize(rec, length);
  EepromBuffer buffer;
  for (std::uint32_t done = 0; done < length;) {
    const std::uint32_t piece = Min(length - done, unit);
    for (unsigned attempt = 1;; ++attempt) {
      if (read) {
        std::memset(&buffer, 0xFF, sizeof buffer);
      } else {
        std::memset(&buffer, 0, sizeof buffer);
        std::memcpy(buffer.data, write_from + done, piece);
      }
      buffer.head = {read ? kEthtoolGetEeprom : kEthtoolSetEeprom, 0, offset + done, piece};
      InterfaceRequest req;
      FillInterfaceRequest(&req, rec->service_name, &buffer);
      int err = 0;
      const std::uint32_t s = DoNicIOCTL(rec, kIoctlEthtool, &req, &err);
      if (s == VYKMAPI_OK) break;
      if (err == kLegacyBusyErrno) {
        Pause();
        if (attempt < kLegacyAttempts) continue;
        MapiDebugPrint(kLogError, read ? "RuvoReadEeprom() return VYKMAPI_LOCK_NIC_FAILED"
                                       : "RuvoWriteEeprom() return VYKMAPI_LOCK_NIC_FAILED");
        return VYKMAPI_LOCK_NIC_FAILED;
      }
      if (read) {
        MapiDebugPrint(kLogError, "RuvoReadEeprom() ioctl() %s ETHTOOL_GEEPROM failed! %s", rec->service_name,
                       std::strerror(err));
        return s;
      }
      MapiDebugPrint(kLogError, "RuvoWriteEeprom() ioctl() %s ETHTOOL_SEEPROM failed! %s", rec->service_name,
                     std::strerror(err));
      return VYKMAPI_DRIVER_COMMUNICATE_ERROR;
    }
    if (read) std::memcpy(read_to + done, buffer.data, piece);
    done += piece;
    Pause();
  }
  return VYKMAPI_OK;
}

}  // namespace

std::uint32_t GetEepromMaxAccessSize(AdapterRecord* rec, std::uint32_t length) {
  if (rec->info.nic_type == kNicLegacyGigabit) {
    const std::uint32_t flash = IsFlashNVRM(rec);
    MapiDebugPrint(kLogError, "GetEepromMaxAccessSize: bFlashDetected = 0x%x, eeprom_type = 0x%x\n", flash,
                   rec->eeprom_type);
    return flash != 0 ? kEepromLargePiece : kEepromSmallPiece;
  }
  return length <= kEepromSmallPiece ? kEepromSmallPiece : kEepromLargePiece;
}

namespace {

// The EEPROM read in pieces of the access unit, 1 ms apart, on the interface's driver node (kept
// open while a host scan is, like every driver request's node).
std::uint32_t EthtoolReadPieces(AdapterRecord* rec, std::uint32_t offset, std::uint8_t* buffer, std::uint32_t length) {
  DriverNode node(rec->service_name);
  const int fd = node.fd();
  if (fd < 0) {
    MapiDebugPrint(kLogError, "EthtoolGetEeprom() socket() failed! %s", std::strerror(errno));
    return VYKMAPI_DRIVER_COMMUNICATE_ERROR;
  }
  const std::uint32_t unit = GetEepromMaxAccessSize(rec, length);
  EepromBuffer request;
  for (std::uint32_t done = 0; done < length;) {
    const std::uint32_t piece = Min(length - done, unit);
    std::memset(&request, 0xFF, sizeof request);
    request.head = {kEthtoolGetEeprom, 0, offset + done, piece};
    const int rc = EthtoolIoctl(fd, rec->service_name, &request);
    if (rc < 0) {
      const int err = errno;
      MapiDebugPrint(kLogError, "EthtoolGetEeprom() ioctl() %s failed to readat StartAddr=%x offset=%x! %s (%d) ",
                     rec->service_name, offset, offset + done, std::strerror(err), rc);
      return VYKMAPI_DRIVER_COMMUNICATE_ERROR;
    }
    std::memcpy(buffer + done, request.data, piece);
    done += piece;
    Pause();
  }
  return VYKMAPI_OK;
}

}  // namespace

std::uint32_t EthtoolGetEeprom(AdapterRecord* rec, std::uint32_t offset, std::uint8_t* buffer, std::uint32_t length) {
  if (ReplayMemory(rec->service_name, offset, length, buffer)) return VYKMAPI_OK;
  const std::uint32_t status = EthtoolReadPieces(rec, offset, buffer, length);
  RecordMemory(rec->service_name, offset, length, status == VYKMAPI_OK, buffer);
  return status;
}

std::uint32_t EthtoolSetEeprom(AdapterRecord* rec, std::uint32_t offset, const std::uint8_t* buffer,
                               std::uint32_t length, std::uint32_t magic) {
  std::uint32_t up = 0;
  GetIfconfigInfo(rec->service_name, &up);
  if (up == 0 && IsDeviceInD0(rec) == 0) {
    MapiDebugPrint(kLogError,
                   "EthtoolSetEeprom: The device is not up and running, can't access NVRAM through Ethtool.\r\n");
    return VYKMAPI_DEVICE_NOT_UP;
  }
  int fd = OpenDriverNode(rec->service_name);
  if (fd < 0) {
    MapiDebugPrint(kLogError, "EthtoolSetEeprom() socket() failed! %s", std::strerror(errno));
    return VYKMAPI_DRIVER_COMMUNICATE_ERROR;
  }
  MapiDebugPrint(kLogError, "EthtoolSetEeprom() ioctl() %s,  uStartAddr=%x, len=%u\n", rec->service_name, offset,
                 length);
  SharedEeprom shared(rec);
  if (std::uint32_t s = shared.Begin(); s != VYKMAPI_OK) {
    skelder::platform::Close(fd);
    return s;
  }
  const std::uint32_t unit = GetEepromMaxAccessSize(rec, length);
  EepromBuffer request;
  for (std::uint32_t done = 0; done < length;) {
    const std::uint32_t piece = Min(length - done, unit);
    std::memset(&request, 0, sizeof request);
    request.head = {kEthtoolSetEeprom, magic, offset + done, piece};
    std::memcpy(request.data, buffer + done, piece);
    if (done == 0 || done + piece == length) {
      MapiDebugPrint(kLogError, "EthtoolSetEeprom() ioctl() %s offset=%x, uStartAddr=%x, uWriteSize=%u\n",
                     rec->service_name, offset + done, offset, piece);
    }
    const int rc = EthtoolIoctl(fd, rec->service_name, &request);
    if (rc < 0) {
      const int err = errno;
      shared.End();
      MapiDebugPrint(kLogError, "EthtoolSetEeprom() ioctl() %s failed to writeto StartAddr=%x offset=%x! %s (%d) ",
                     rec->service_name, offset, offset + done, std::strerror(err), rc);
      skelder::platform::Close(fd);
      return VYKMAPI_DRIVER_COMMUNICATE_ERROR;
    }
    done += piece;
    Pause();
  }
  skelder::platform::Close(fd);
  if (std::uint32_t s = shared.End(); s != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "EthtoolSetEeprom(): VykmapiUnInitDiag() failed %u.", s);
    return s;
  }
  return VYKMAPI_OK;
}

std::uint32_t RuvoReadEeprom(AdapterRecord* rec, std::uint32_t offset, void* buffer, std::uint32_t length) {
  auto* bytes = static_cast<std::uint8_t*>(buffer);
  if (rec->native_kind == kNativeTenGig) return vyk_native_nvm_read(rec->service_name, offset, length, bytes);
  if (IsEthtoolDriver(rec) != 0) return EthtoolGetEeprom(rec, offset, bytes, length);
  return LegacyTransfer(rec, offset, bytes, nullptr, length);
}

std::uint32_t RuvoWriteEeprom(AdapterRecord* rec, std::uint32_t offset, const void* buffer, std::uint32_t length) {
  const auto* bytes = static_cast<const std::uint8_t*>(buffer);
  // What the NVRAM holds once the store is made: the bytes given, each whole word of them
  // byte-reversed on the 10G family, whose drivers store words so.
  std::vector<std::uint8_t> stored(bytes, bytes + length);
  const bool ten_gig = rec->info.nic_type == kNicTenGig;
  if (ten_gig) {
    for (std::uint32_t i = 0; i + 4 <= length; i += 4) std::reverse(stored.begin() + i, stored.begin() + i + 4);
  }
  const ChangeTarget target =
      NvramTarget(ten_gig ? kTenGigNvramFamily : kRuvoNvramFamily, rec, offset, GetEepromMaxAccessSize(rec, length));
  return DeviceStore(rec, target, stored, [&] {
    if (rec->native_kind == kNativeTenGig) return vyk_native_nvm_write(rec->service_name, offset, length, bytes);
    if (IsEthtoolDriver(rec) != 0) return EthtoolSetEeprom(rec, offset, bytes, length, kNvramWriteMagic);
    return LegacyTransfer(rec, offset, nullptr, bytes, length);
  });
}
