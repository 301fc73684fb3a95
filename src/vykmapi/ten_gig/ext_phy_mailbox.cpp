// The mailbox methods of the Pzya and Pzyb PHYs: the processor is halted, the firmware written
// into its memory a 4-byte group at a time through the PMA mailbox, then the processor
// programs its flash. Pzya logs a failed access and goes on, reporting the last one at the end;
// Pzyb ends at the first failed access with its status and supervises the programming.

#include <cstdio>

#include "platform/clock.h"
#include "vykmapi/ten_gig/ext_phy_access.h"
#include "vykmapi/ten_gig/ext_phy_fw.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/vykmapi.h"

namespace {

constexpr std::uint32_t kCommand = 0xA817;
constexpr std::uint32_t kStatus = 0xA818;
constexpr std::uint32_t kAddressLow = 0xA819;
constexpr std::uint32_t kAddressHigh = 0xA81A;
constexpr std::uint32_t kDataLow = 0xA81B;
constexpr std::uint32_t kDataHigh = 0xA81C;
constexpr std::uint32_t kProcessorControl = 0x4181;
constexpr std::uint32_t kProcessorReset = 0x4186;
constexpr std::uint32_t kFirmwareStatus = 0x400D;
constexpr std::uint32_t kPmaControl = 0x0000;

constexpr int kStatusPolls = 1000;
constexpr std::uint64_t kStatusPollMicros = 50;
constexpr std::uint16_t kProgramDone = 0x600D;
constexpr std::uint16_t kProgramBadImage = 0xDEAD;

struct RegWrite {
  std::uint32_t devad;
  std::uint32_t reg;
  std::uint32_t value;
};

constexpr RegWrite kHaltProcessor[] = {
    {kPhyDevVendor, kProcessorReset, 0x8000},
    {kPhyDevVendor, kProcessorControl, 0x017C},
    {kPhyDevVendor, kProcessorControl, 0x0040},
};

// Mailbox words written before the download: address low and high, data low and high.
struct MailboxWord {
  std::uint16_t address_low, address_high, data_low, data_high;
};
constexpr MailboxWord kPzyaWords[] = {{0x0000, 0xC300, 0x001E, 0x0000}, {0x0000, 0xFFFF, 0xFFFE, 0xEAFF}};
constexpr MailboxWord kPzybWords[] = {
    {0x0000, 0xC300, 0x001E, 0x0000}, {0x0000, 0xFFFF, 0x1004, 0xE59F}, {0x0004, 0xFFFF, 0x1F11, 0xEE09},
    {0x0008, 0xFFFF, 0xFFFE, 0xEAFF}, {0x000C, 0xFFFF, 0x0021, 0x0002},
};

// After the data: end the stream and write the start word.
constexpr RegWrite kEndOfData[] = {
    {kPhyDevPma, kCommand, 0},         {kPhyDevPma, kAddressLow, 0}, {kPhyDevPma, kAddressHigh, 0xC300},
    {kPhyDevPma, kDataLow, 0x000C},    {kPhyDevPma, kDataHigh, 0},   {kPhyDevPma, kCommand, 0x0009},
};
constexpr RegWrite kStartProgramming[] = {
    {kPhyDevVendor, kProcessorControl, 0x0040},
    {kPhyDevVendor, kProcessorControl, 0},
};
constexpr RegWrite kPzyaAfterProgramming[] = {
    {kPhyDevVendor, kProcessorControl, 0x017C},
    {kPhyDevVendor, kProcessorControl, 0x0040},
    {kPhyDevVendor, kProcessorControl, 0},
};

// The register accesses of one method: each failure is logged with the register; `stop` ends
// the sequence at the first one (Pzyb), else the last is remembered (Pzya).
class Mailbox {
 public:
  Mailbox(AdapterRecord* rec, const char* routine, bool stop) : rec_(rec), routine_(routine), stop_(stop) {}

  std::uint32_t failure() const { return failure_; }
  bool Write(std::uint32_t devad, std::uint32_t reg, std::uint32_t value) {
    return Check(phyfw_cl45_write(rec_, devad, reg, value), "write", reg);
  }
  bool Read(std::uint32_t devad, std::uint32_t reg, std::uint16_t* value) {
    return Check(phyfw_cl45_read(rec_, devad, reg, value), "read", reg);
  }
  template <std::size_t N>
  bool Writes(const RegWrite (&seq)[N]) {
    for (const RegWrite& w : seq) {
      if (!Write(w.devad, w.reg, w.value)) return false;
    }
    return true;
  }
  // The four mailbox registers, then the write command.
  bool Word(const MailboxWord& w) {
    return Write(kPhyDevPma, kAddressLow, w.address_low) && Write(kPhyDevPma, kAddressHigh, w.address_high) &&
           Write(kPhyDevPma, kDataLow, w.data_low) && Write(kPhyDevPma, kDataHigh, w.data_high) &&
           Write(kPhyDevPma, kCommand, 0x0009);
  }
  // Bit 0 of the mailbox status within 1,000 reads 50 microseconds apart; a failed read counts
  // as not set (and ends the wait when the method stops at failures).
  bool AwaitStatus(bool* failed) {
    *failed = false;
    for (int i = 0; i < kStatusPolls; ++i) {
      if (i > 0) skelder::platform::SleepMicroseconds(kStatusPollMicros);
      std::uint16_t value = 0;
      if (!Read(kPhyDevPma, kStatus, &value)) {
        *failed = true;
        return false;
      }
      if ((value & 1) != 0) return true;
    }
    return false;
  }
  // The data in 4-byte groups, a last partial group completed with zero bytes; `after_word`
  // runs after each group's status. False with `*status` set when the download cannot go on.
  template <typename After>
  bool Data(const std::uint8_t* data, std::uint32_t size, After after_word, std::uint32_t* status) {
    for (std::uint32_t i = 0; i < size; i += 4) {
      std::uint16_t low = 0, high = 0;
      PhyFwMailboxWord(data, size, i, &low, &high);
      if (!Write(kPhyDevPma, kDataHigh, high) || !Write(kPhyDevPma, kDataLow, low)) {
        *status = failure_;
        return false;
      }
      bool failed = false;
      if (!AwaitStatus(&failed)) {
        if (failed) {
          *status = failure_;
          return false;
        }
        MapiDebugPrint(kLogError, "%s() failed to download image\r\n", routine_);
        *status = VYKMAPI_PHY_FW_DOWNLOAD_FAILED;
        return false;
      }
      if (!after_word()) {
        *status = failure_;
        return false;
      }
      if (i % 1024 == 0) {
        MapiDebugPrint(kLogError, "%s() downloaded %d out of %d\r\n", routine_, static_cast<int>(i),
                       static_cast<int>(size));
      }
    }
    return true;
  }

 private:
  bool Check(std::uint32_t s, const char* what, std::uint32_t reg) {
    if (s == VYKMAPI_OK) return true;
    MapiDebugPrint(kLogError, "%s() phyfw_cl45_%s() 0x%X failed %lu\r\n", routine_, what, reg,
                   static_cast<unsigned long>(s));
    failure_ = s;
    return !stop_;
  }

  AdapterRecord* rec_;
  const char* routine_;
  bool stop_;
  std::uint32_t failure_ = VYKMAPI_OK;
};

}  // namespace

std::uint32_t phyfw_pzya_flash_download(AdapterRecord* rec, const std::uint8_t* data, std::uint32_t size) {
  Mailbox m(rec, "phyfw_pzya_flash_download", false);
  MapiDebugPrint(kLogError, "phyfw_pzya_flash_download() Halt system\r\n");
  m.Writes(kHaltProcessor);
  for (const MailboxWord& w : kPzyaWords) m.Word(w);
  m.Write(kPhyDevVendor, kProcessorControl, 0);
  MapiDebugPrint(kLogError, "phyfw_pzya_flash_download() download code into memory\r\n");
  m.Write(kPhyDevPma, kCommand, 0x0039);
  m.Write(kPhyDevPma, kAddressHigh, 0);
  m.Write(kPhyDevPma, kAddressLow, 0);
  std::uint32_t status = VYKMAPI_OK;
  // A timed-out word ends the download; failed accesses are only remembered.
  if (!m.Data(data, size, [] { return true; }, &status) && status == VYKMAPI_PHY_FW_DOWNLOAD_FAILED) return status;
  m.Writes(kEndOfData);
  m.Writes(kStartProgramming);
  MapiDebugPrint(kLogError,
                 "phyfw_pzya_flash_download() waiting for the Programming phase to be completed (5 seconds).\r\n");
  for (int i = 0; i < 1000; ++i) skelder::platform::SleepMicroseconds(5000);
  m.Writes(kPzyaAfterProgramming);
  if (m.failure() != VYKMAPI_OK) {
    MapiDebugPrint(kLogInfo, "phyfw_pzya_flash_download() failed %lu\r\n", static_cast<unsigned long>(m.failure()));
    return m.failure();
  }
  MapiDebugPrint(kLogInfo, "phyfw_pzya_flash_download() downloadok\r\n");
  return VYKMAPI_OK;
}

std::uint32_t phyfw_pzyb_flash_download(AdapterRecord* rec, const std::uint8_t* data, std::uint32_t size) {
  Mailbox m(rec, "phyfw_pzyb_flash_download", true);
  MapiDebugPrint(kLogError, "phyfw_pzyb_flash_download() Halt system\r\n");
  if (!m.Write(kPhyDevPma, 0xA82C, 0xFFFF)) return m.failure();
  for (std::uint32_t reg = 0xA82D; reg <= 0xA83A; ++reg) {
    if (!m.Write(kPhyDevPma, reg, 0)) return m.failure();
  }
  if (!m.Write(kPhyDevPma, 0xA83B, 0xB6DB) || !m.Write(kPhyDevPma, 0xA83C, 0xFFFF) || !m.Write(kPhyDevPma, 0xA83D, 0) ||
      !m.Writes(kHaltProcessor)) {
    return m.failure();
  }
  for (const MailboxWord& w : kPzybWords) {
    if (!m.Word(w)) return m.failure();
  }
  if (!m.Write(kPhyDevVendor, kProcessorControl, 0)) return m.failure();
  MapiDebugPrint(kLogError, "phyfw_pzyb_flash_download() download code into memory\r\n");
  if (!m.Write(kPhyDevPma, kAddressHigh, 0) || !m.Write(kPhyDevPma, kAddressLow, 0)) return m.failure();
  std::uint32_t status = VYKMAPI_OK;
  if (!m.Data(data, size, [&] { return m.Write(kPhyDevPma, kCommand, 0x0029); }, &status)) return status;
  if (!m.Writes(kEndOfData)) return m.failure();
  MapiDebugPrint(kLogInfo, "Step 3: Initiating the programming phase.\n");
  if (!m.Writes(kStartProgramming)) return m.failure();

  MapiDebugPrint(kLogInfo, "Step 4: Waiting for the Programmingphase to be completed (upto 10 seconds).\n");
  bool done = false;
  for (int pass = 0; pass < 1000 && !done; ++pass) {
    if (!m.Write(kPhyDevPma, kAddressLow, 0x0010) || !m.Write(kPhyDevPma, kAddressHigh, 0xC300) ||
        !m.Write(kPhyDevPma, kCommand, 0x000A)) {
      return m.failure();
    }
    bool failed = false;
    if (!m.AwaitStatus(&failed)) {
      if (failed) return m.failure();
      MapiDebugPrint(kLogInfo, "Failed to download image: PHY not responding.\n");
      return VYKMAPI_PHY_ACCESS_FAILED;
    }
    std::uint16_t low = 0, high = 0;
    if (!m.Read(kPhyDevPma, kDataLow, &low) || !m.Read(kPhyDevPma, kDataHigh, &high)) return m.failure();
    if (low == kProgramDone || high == kProgramDone) {
      done = true;
    } else if (low == kProgramBadImage || high == kProgramBadImage) {
      MapiDebugPrint(kLogInfo, "Failed to download image: bad image?\n");
      return VYKMAPI_PHY_ACCESS_FAILED;
    } else {
      skelder::platform::SleepMicroseconds(10000);
    }
  }
  if (!done) {
    MapiDebugPrint(kLogInfo, "Failed to download image: Programming timeout.\n");
    return VYKMAPI_PHY_ACCESS_FAILED;
  }

  MapiDebugPrint(kLogInfo, "Step 5: Restarting processor\n");
  if (!m.Write(kPhyDevVendor, kProcessorReset, 0x0004)) return m.failure();
  MapiDebugPrint(kLogInfo, "Step 6: Check processor running\n");
  bool running = false;
  for (int i = 0; i < 1000 && !running; ++i) {
    if (i > 0) skelder::platform::SleepMicroseconds(20000);
    std::uint16_t value = 0;
    if (!m.Read(kPhyDevPma, kPmaControl, &value)) return m.failure();
    running = (value & 0x8000) == 0;
  }
  if (!running) {
    MapiDebugPrint(kLogError, "Failed to download image: FW not running.\n");
    return VYKMAPI_PHY_ACCESS_FAILED;
  }
  MapiDebugPrint(kLogInfo, "Step 7: Check for CRC\n");
  std::uint16_t crc = 0;
  if (!m.Read(kPhyDevVendor, kFirmwareStatus, &crc)) return m.failure();
  if ((crc & 0xC000) == 0x4000) {
    MapiDebugPrint(kLogInfo, "phyfw_pzyb_flash_download() downloadok\r\n");
    return VYKMAPI_OK;
  }
  MapiDebugPrint(kLogInfo, "Failed to download image: bad CRC\n");
  return VYKMAPI_PHY_ACCESS_FAILED;
}
