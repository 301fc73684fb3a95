// The readers of the advanced parameters' current values: one device read per key, the value as
// decimal text, recorded in the advParam file, then copied by the length protocol.

#include <cstdio>
#include <cstring>
#include <string>

#include "vykmapi/current/dcbx_nvm_mode.h"
#include "vykmapi/current/link_fec_roce.h"
#include "vykmapi/core/ethtool_access.h"
#include "vykmapi/ten_gig/dcb_nvram.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/entries/param_values.h"
#include "vykmapi/core/persistent_files.h"
#include "vykmapi/core/private_cmd.h"
#include "vykmapi/vykmapi.h"

namespace {

// Reads the device; false when it cannot be read. `text` receives the value.
using DeviceRead = bool (*)(AdapterRecord* rec, std::string* text);

// The advParam file is asked first and the device is read when the key is missing there. Once a
// key is stored, by this function or by a setter's Record, its text is returned without touching
// the device: a stored "3" comes back as "3" whatever the link does now. `reader` serves the log
// lines alone.
int ReadValue(AdapterRecord* rec, const char* key, const char* reader, DeviceRead read, char* value,
              std::uint32_t* len) {
  // The length pointer is required even when `value` is null. A given buffer is emptied before
  // anything can fail, so after a -1 for a failed device read the caller holds an empty string
  // rather than old bytes.
  if (len == nullptr) return -1;
  if (value != nullptr) value[0] = '\0';
  std::string text;
  char stored[kAdvValueSize] = {};
  if (LookupAdvKeyInPersistentFile(rec, key, stored) == 0) {
    text = stored;
  } else {
    // A failed read leaves the file as it was, so the next call for this key tries the device
    // again.
    if (!read(rec, &text)) {
      MapiDebugPrint(kLogError, "%s: cannot read %s of %s\n", reader, key, rec->service_name);
      return -1;
    }
    // A failed save is logged but does not fail the call: the text just read is still good and
    // goes to the caller.
    if (SetAdvKeyInPersistentFile(rec, key, text.c_str()) != 0) {
      MapiDebugPrint(kLogError, "%s: failed to save key and value into persistent file\n", reader);
    }
  }
  // Copying comes after recording. A caller whose buffer was too short can call again with the
  // length it was told, and that second call is served from the file if the save worked.
  return CopyValueText(text.c_str(), value, len);
}

std::string Decimal(std::uint32_t v) { return std::to_string(v); }

// Flow control code: 0..3 with auto-negotiation, 4..7 forced; both pauses, transmit only,
// receive only, neither.
std::uint32_t FlowControlCode(std::uint32_t autoneg, std::uint32_t rx, std::uint32_t tx) {
  // Forced pause moves the four codes up by 4. With autoneg 0, rx 0 and tx 1 the base is 4 and the
  // result 5. PauseOf in the setters is the inverse, so the two must change together.
  const std::uint32_t base = autoneg != 0 ? 0 : 4;
  if (rx != 0 && tx != 0) return base;
  if (tx != 0) return base + 1;
  if (rx != 0) return base + 2;
  return base + 3;
}

bool ReadFlowControl(AdapterRecord* rec, std::string* text) {
  ethtool_pauseparam pause{};
  if (EthtoolGetFlowControlInfo(rec, &pause) < 0) return false;
  *text = Decimal(FlowControlCode(pause.autoneg, pause.rx_pause, pause.tx_pause));
  return true;
}

// Takes the pending counts, which are the ring sizes in use, not the maximum sizes held in the
// same structure.
bool ReadRing(AdapterRecord* rec, std::string* text, bool receive) {
  ethtool_ringparam ring{};
  if (EthtoolGetRingBufferInfo(rec, &ring) < 0) return false;
  *text = Decimal(receive ? ring.rx_pending : ring.tx_pending);
  return true;
}

// Tries three sources in turn: an unknown duplex gives 6, a listed speed and duplex gives its
// table code, and the rest falls back to the record's link speed.
bool ReadSpeedDuplex(AdapterRecord* rec, std::string* text) {
  ethtool_cmd settings{};
  if (EthtoolGetSettingsInfo(rec, &settings) < 0) return false;
  struct Row {
    std::uint16_t speed;
    std::uint8_t duplex;
    std::uint32_t code;
  };
  // Full duplex has the odd codes and 12, half duplex the even ones. 10000 at half duplex has no
  // row. The setters' kForced lists the same pairs and has to agree with this table.
  static constexpr Row kCodes[] = {{10, 1, 1},    {100, 1, 3}, {1000, 1, 5}, {10000, 1, 12},
                                   {10, 0, 0},    {100, 0, 2}, {1000, 0, 4}};
  // Ethtool uses 0 for half, 1 for full and a larger value for unknown, so the speed is not looked
  // at here.
  if (settings.duplex > 1) {
    *text = Decimal(6);
    return true;
  }
  for (const Row& r : kCodes) {
    if (r.speed == settings.speed && r.duplex == settings.duplex) {
      *text = Decimal(r.code);
      return true;
    }
  }
  // The longest code, "12", fits with its terminator.
  char code[4];
  fix_npar_speed(rec, code, sizeof code);
  *text = code;
  return true;
}

bool ReadWol(AdapterRecord* rec, std::string* text) {
  ethtool_wolinfo wol{};
  const int rc = EthtoolGetWolInfo(rec, &wol);
  std::memset(wol.sopass, 0, sizeof wol.sopass);  // the SecureOn password goes nowhere
  if (rc < 0) return false;
  *text = Decimal((wol.wolopts & kWakeMagic) != 0 ? 1 : 0);
  return true;
}

// The MTU comes from the driver's private information command, not from an ethtool query, and is
// the word at kPrivValue in the returned block.
bool ReadMtu(AdapterRecord* rec, std::string* text) {
  std::uint8_t block[kPrivateBlockSize] = {};
  if (ESXi_Ioctl(rec->service_name, PLOR_VMWARE_CIM_CMD_DRIVER_INFO, block) < 0) return false;
  *text = Decimal(BlockWord(block, kPrivValue));
  return true;
}

bool ReadIntModeration(AdapterRecord* rec, std::string* text) {
  ethtool_coalesce c{};
  if (EthtoolGetIntCoalesceInfo(rec, &c) < 0) return false;
  // Moderation counts as off when all eight fields match. One field that differs, such as
  // rx_coalesce_usecs at 18, makes the answer 1.
  const bool off = c.rx_max_coalesced_frames == 1 && c.tx_max_coalesced_frames == 1 &&
                   c.rx_max_coalesced_frames_irq == 1 && c.tx_max_coalesced_frames_irq == 1 &&
                   c.rx_coalesce_usecs == 0 && c.tx_coalesce_usecs == 0 && c.rx_coalesce_usecs_irq == 0 &&
                   c.tx_coalesce_usecs_irq == 0;
  *text = Decimal(off ? 0 : 1);
  return true;
}

// Receive is bit 1 and transmit bit 0: receive alone gives 2, both give 3.
// EthtoolSetChecksumOffloadCurVal takes the code apart the same way.
bool ReadChecksumOffload(AdapterRecord* rec, std::string* text) {
  std::uint32_t rx = 0, tx = 0;
  if (EthtoolGetChecksumOffloadInfo(rec, &rx, &tx) < 0) return false;
  *text = Decimal((rx != 0 ? 2u : 0u) | (tx != 0 ? 1u : 0u));
  return true;
}

bool ReadTso(AdapterRecord* rec, std::string* text) {
  std::uint32_t tso = 0;
  if (EthtoolGetTcpSegOffloadInfo(rec, &tso) < 0) return false;
  *text = Decimal(tso != 0 ? 1 : 0);
  return true;
}

// For kNicTenGig a nonzero mode reads as 1. For kNicCurrent the modes 0 to 3 are given as they are
// and a larger one reads as 0.
bool ReadNvmDcbx(AdapterRecord* rec, std::string* text) {
  DcbNvramCfg cfg{1, 0};
  switch (rec->info.nic_type) {
    case kNicTenGig:
      if (GetDcbNvramCfg(rec, &cfg) != VYKMAPI_OK) return false;
      *text = Decimal(cfg.mode != 0 ? 1 : 0);
      return true;
    case kNicCurrent:
      if (GetNUXXDDcbNvramCfg(rec, &cfg) != VYKMAPI_OK) return false;
      *text = Decimal(cfg.mode < 4 ? cfg.mode : 0);
      return true;
    default:
      // Other families have no such setting. Returning true with an empty text makes this a valid
      // empty value, which ReadValue records, and not a read error.
      text->clear();
      return true;
  }
}

}  // namespace

// The division scales link_speed to the units of the cases: 10000000 becomes 10000 and gives "12".
// Duplex is not known here, so the listed speeds give their full-duplex codes.
void fix_npar_speed(const AdapterRecord* rec, char* value, std::uint32_t size) {
  const char* code = "6";
  switch (rec->link_speed / 1000) {
    case 10: code = "1"; break;
    case 100: code = "3"; break;
    case 1000: code = "5"; break;
    case 10000: code = "12"; break;
    default: MapiDebugPrint(kLogInfo, "fix_npar_speed unlisted speed value\n"); break;
  }
  // A size of 0 writes nothing. Otherwise the text is terminated within `size`.
  if (size > 0) std::snprintf(value, size, "%s", code);
}

// The key has to be the text that EthtoolSetFlowControlCurVal records under, because that is how a
// value set there is found here. The same holds for the other keys below that have a setter.
int EthtoolGetFlowControlCurVal(AdapterRecord* rec, char* value, std::uint32_t* len) {
  return ReadValue(rec, "FlowControl", "EthtoolGetFlowControlCurVal", ReadFlowControl, value, len);
}

int EthtoolGetReceiveBufferCurVal(AdapterRecord* rec, char* value, std::uint32_t* len) {
  // The lambda captures nothing, which lets it convert to the plain function pointer ReadValue
  // expects. It fixes the direction that ReadRing needs as an extra argument.
  return ReadValue(
      rec, "ReceiveBuffer", "EthtoolGetReceiveBufferCurVal",
      [](AdapterRecord* r, std::string* t) { return ReadRing(r, t, true); }, value, len);
}

int EthtoolGetTransmitBufferCurVal(AdapterRecord* rec, char* value, std::uint32_t* len) {
  return ReadValue(
      rec, "TransmitBuffer", "EthtoolGetTransmitBufferCurVal",
      [](AdapterRecord* r, std::string* t) { return ReadRing(r, t, false); }, value, len);
}

int EthtoolGetSpeedDuplexCurVal(AdapterRecord* rec, char* value, std::uint32_t* len) {
  return ReadValue(rec, "SpeedDuplex", "EthtoolGetSpeedDuplexCurVal", ReadSpeedDuplex, value, len);
}

int EthtoolGetWOLMagicCurVal(AdapterRecord* rec, char* value, std::uint32_t* len) {
  return ReadValue(rec, "WakeUpCapability", "EthtoolGetWOLMagicCurVal", ReadWol, value, len);
}

int IfcfgGetMtuCurVal(AdapterRecord* rec, char* value, std::uint32_t* len) {
  return ReadValue(rec, "JumboPacket", "IfcfgGetMtuCurVal", ReadMtu, value, len);
}

int EthtoolGetIntModerationCurVal(AdapterRecord* rec, char* value, std::uint32_t* len) {
  return ReadValue(rec, "InterruptModeration", "EthtoolGetIntModerationCurVal", ReadIntModeration, value, len);
}

int EthtoolGetChecksumOffloadCurVal(AdapterRecord* rec, char* value, std::uint32_t* len) {
  return ReadValue(rec, "ChecksumOffload", "EthtoolGetChecksumOffloadCurVal", ReadChecksumOffload, value, len);
}

int EthtoolGetTcpSegOffloadCurVal(AdapterRecord* rec, char* value, std::uint32_t* len) {
  return ReadValue(rec, "TcpSegOffload", "EthtoolGetTcpSegOffloadCurVal", ReadTso, value, len);
}

// The key's unusual capitals are shared with SetNvmDcbxCfgCurVal and must be changed in both
// places or in neither.
int GetNvmDcbxCfgCurVal(AdapterRecord* rec, char* value, std::uint32_t* len) {
  return ReadValue(rec, "NvmDcbxCFg", "GetNvmDcbxCfgCurVal", ReadNvmDcbx, value, len);
}
