// The setters of the advanced parameters: check the value text, record it in the advParam file,
// then read the device's settings and change only the fields the value governs. A value is
// recorded before it is applied, so one the device refuses (201) is applied again at the next
// initialisation.

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "vykmapi/current/dcbx_nvm_mode.h"
#include "vykmapi/current/link_fec_roce.h"
#include "vykmapi/core/ethtool_access.h"
#include "vykmapi/ten_gig/dcb_nvram.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/native_access/vyk_native.h"
#include "vykmapi/entries/param_values.h"
#include "vykmapi/core/persistent_files.h"
#include "vykmapi/vykmapi.h"

namespace {

constexpr int kRefused = VYKMAPI_WRITE_CONFIG_FAILED;  // 16
constexpr int kNotApplied = VYKMAPI_REBOOT_REQUIRED;  // 201
constexpr int kApplied = VYKMAPI_OK;

// Tests native_kind, not nic_type: a kNicTenGig adapter without the native driver goes through
// ethtool like the others.
bool IsNativeTenGig(const AdapterRecord* rec) { return rec->native_kind == kNativeTenGig; }

// The value of a decimal text (an empty text is 0); false when it is not one.
bool NumberOf(const char* text, long* value) {
  // The text is checked before conversion because strtol alone would accept "12abc" as 12. When
  // the check fails, *value is left as it was.
  if (IsNumericString(text) == 0) return false;
  // strtol reports overflow through errno and does not clear it on success, so an old error would
  // otherwise refuse a good number.
  errno = 0;
  *value = std::strtol(text, nullptr, 10);
  return errno == 0;
}

// Both bounds are included. The conversion runs first, and the comparisons read *value after it
// has been written.
bool InRange(const char* text, long low, long high, long* value) {
  return NumberOf(text, value) && *value >= low && *value <= high;
}

// Recorded with what the command read so far, in one replacement of the file, before the
// device is changed.
bool Record(AdapterRecord* rec, const char* key, const char* text) {
  // The file is saved if the key was taken. Callers that record first return 16 on false, before
  // they have changed the device.
  if (SetAdvKeyInPersistentFile(rec, key, text) != 0 || SaveAdvParamFile(rec) != 0) {
    MapiDebugPrint(kLogError, "Failed to update %s to %s in persistent file\n", key, text);
    return false;
  }
  return true;
}

// FlowControl codes: {autoneg, rx, tx}.
struct Pause {
  std::uint32_t autoneg, rx, tx;
};
// Codes 0 to 3 negotiate and 4 to 7 force the same four pairs. Code 5 gives autoneg 0 and, from
// index 5 % 4 = 1, rx 0 and tx 1. A negative code would index before the tables, so callers check
// the range 0 to 7 first.
Pause PauseOf(long code) {
  static constexpr std::uint32_t kRx[] = {1, 0, 1, 0};
  static constexpr std::uint32_t kTx[] = {1, 1, 0, 0};
  return {code < 4 ? 1u : 0u, kRx[code % 4], kTx[code % 4]};
}

struct Forced {
  long code;
  std::uint32_t speed;
  std::uint8_t duplex;
};
// Has a row for each code SpeedDuplexAccepted lets through except 6, which means auto-negotiation
// and is handled apart. A new accepted code needs a row here, or the settings would be written
// back unchanged.
constexpr Forced kForced[] = {{0, 10, DUPLEX_HALF},    {1, 10, DUPLEX_FULL},  {2, 100, DUPLEX_HALF},
                              {3, 100, DUPLEX_FULL},   {4, 1000, DUPLEX_HALF}, {5, 1000, DUPLEX_FULL},
                              {12, 10000, DUPLEX_FULL}};

// The 10 and 100 codes and 6 suit every family. The 1000 codes need kNicGigabit or kNicTenGig, and
// 12 needs kNicTenGig. Codes 7 to 11 are refused like other unknown ones.
bool SpeedDuplexAccepted(const AdapterRecord* rec, long code) {
  const std::uint32_t type = rec->info.nic_type;
  switch (code) {
    case 0: case 1: case 2: case 3: case 6: return true;
    case 4: case 5: return type == kNicGigabit || type == kNicTenGig;
    case 12: return type == kNicTenGig;
    default: return false;
  }
}

// Shared by both directions; `receive` chooses the field to change. The number has no range check
// here, so a size the driver does not accept shows up as 201 from the final set, with the text
// already recorded.
int SetRing(AdapterRecord* rec, const char* key, const char* text, bool receive) {
  long value = 0;
  if (!NumberOf(text, &value)) return kRefused;
  // Returns before Record, so for this driver the value is neither stored nor applied although the
  // answer is 0.
  if (IsNativeTenGig(rec)) return VYKMAPI_OK;  // the native driver's rings are not set here
  if (!Record(rec, key, text)) return kRefused;
  // The current rings are read first because the set call sends the whole structure. The other
  // direction then keeps its size.
  ethtool_ringparam ring{};
  if (EthtoolGetRingBufferInfo(rec, &ring) < 0) return kNotApplied;
  (receive ? ring.rx_pending : ring.tx_pending) = static_cast<std::uint32_t>(value);
  return EthtoolSetRingBufferInfo(rec, &ring) < 0 ? kNotApplied : kApplied;
}

// The coalescing fields that InterruptModeration governs, per family and value.
void ModerationOn(std::uint32_t type, ethtool_coalesce* c) {
  if (type == kNicGigabit) {
    c->rx_coalesce_usecs = 18;
    c->rx_max_coalesced_frames = 12;
    c->rx_coalesce_usecs_irq = 18;
    c->rx_max_coalesced_frames_irq = 2;
    c->tx_coalesce_usecs = 80;
    c->tx_max_coalesced_frames = 20;
    c->tx_coalesce_usecs_irq = 18;
    c->tx_max_coalesced_frames_irq = 2;
    c->stats_block_coalesce_usecs = 1000000;
  } else if (type == kNicTenGig) {
    c->rx_coalesce_usecs = 24;
    c->tx_coalesce_usecs = 48;
    c->rx_max_coalesced_frames = 0;
    c->rx_coalesce_usecs_irq = 0;
    c->rx_max_coalesced_frames_irq = 0;
    c->tx_max_coalesced_frames = 0;
    c->tx_coalesce_usecs_irq = 0;
    c->tx_max_coalesced_frames_irq = 0;
    c->stats_block_coalesce_usecs = 0;
  } else {
    c->rx_coalesce_usecs = 20;
    c->rx_max_coalesced_frames = 5;
    c->rx_max_coalesced_frames_irq = 5;
    c->tx_coalesce_usecs = 72;
    c->tx_max_coalesced_frames = 53;
    c->tx_max_coalesced_frames_irq = 5;
  }
}

// For kNicTenGig just the two delays change, to 1. The other families get no delay and one frame
// per interrupt, the pattern ReadIntModeration reports as 0.
void ModerationOff(std::uint32_t type, ethtool_coalesce* c) {
  if (type == kNicTenGig) {
    c->rx_coalesce_usecs = 1;
    c->tx_coalesce_usecs = 1;
    return;
  }
  c->rx_coalesce_usecs = c->tx_coalesce_usecs = c->rx_coalesce_usecs_irq = c->tx_coalesce_usecs_irq = 0;
  c->rx_max_coalesced_frames = c->tx_max_coalesced_frames = 1;
  c->rx_max_coalesced_frames_irq = c->tx_max_coalesced_frames_irq = 1;
}

}  // namespace

int EthtoolSetFlowControlCurVal(AdapterRecord* rec, const char* text) {
  long code = 0;
  if (!InRange(text, 0, 7, &code)) return kRefused;
  if (!Record(rec, "FlowControl", text)) return kRefused;
  const Pause p = PauseOf(code);
  // The native driver takes the three words in the order autoneg, rx, tx. Its status is returned
  // as it is, so callers can see values other than 0, 16 and 201.
  if (IsNativeTenGig(rec)) {
    const std::uint32_t words[3] = {p.autoneg, p.rx, p.tx};
    return static_cast<int>(vyk_native_set_pause_param(rec->service_name, words));
  }
  ethtool_pauseparam pause{};
  // The structure is filled from the device before the three fields are replaced, and the log line
  // shows the old settings.
  if (EthtoolGetFlowControlInfo(rec, &pause) < 0) return kNotApplied;
  MapiDebugPrint(kLogInfo, "EthtoolSetFlowControlCurVal: autoneg = %u, rx_pause = %u, tx_pause = %u\n", pause.autoneg,
                 pause.rx_pause, pause.tx_pause);
  pause.autoneg = p.autoneg;
  pause.rx_pause = p.rx;
  pause.tx_pause = p.tx;
  return EthtoolSetPause(rec, &pause) < 0 ? kNotApplied : kApplied;
}

int EthtoolSetSpeedDuplexCurVal(AdapterRecord* rec, const char* text) {
  long code = 0;
  // The family check comes before Record, so a code this adapter cannot use does not reach the
  // file and is not retried at start-up.
  if (!NumberOf(text, &code) || !SpeedDuplexAccepted(rec, code)) return kRefused;
  if (!Record(rec, "SpeedDuplex", text)) return kRefused;
  ethtool_cmd settings{};
  if (EthtoolGetSettingsInfo(rec, &settings) < 0) return kNotApplied;
  if (code == 6) {
    settings.autoneg = AUTONEG_ENABLE;
    // Adds the supported modes to what is already advertised, leaving out the bits of 0x6040, and
    // then sets the auto-negotiation bit itself. Because this is an OR, modes already advertised
    // stay.
    settings.advertising |= (settings.supported & ~0x6040u) | ADVERTISED_Autoneg;
  } else {
    for (const Forced& f : kForced) {
      if (f.code != code) continue;
      settings.autoneg = AUTONEG_DISABLE;
      // The helper stores the speed in both halves of the ethtool structure, so 10000 and larger
      // values are passed in full.
      ethtool_cmd_speed_set(&settings, f.speed);
      settings.duplex = f.duplex;
    }
  }
  return EthtoolSetSettings(rec, &settings) < 0 ? kNotApplied : kApplied;
}

int EthtoolSetRingBufferRxCurVal(AdapterRecord* rec, const char* text) {
  return SetRing(rec, "ReceiveBuffer", text, true);
}

int EthtoolSetRingBufferTxCurVal(AdapterRecord* rec, const char* text) {
  return SetRing(rec, "TransmitBuffer", text, false);
}

int EthtoolSetWOLMagicCurVal(AdapterRecord* rec, const char* text) {
  long on = 0;
  if (!InRange(text, 0, 1, &on)) return kRefused;
  if (!Record(rec, "WakeUpCapability", text)) return kRefused;
  // A native failure gives -1 here, not 201, though the value has been recorded by then.
  if (IsNativeTenGig(rec)) {
    return vyk_native_set_wol(rec->service_name, static_cast<std::uint32_t>(on)) == kNativeOk ? kApplied : -1;
  }
  ethtool_wolinfo wol{};
  if (EthtoolGetWolInfo(rec, &wol) < 0) return kNotApplied;
  // Changes the magic-packet bit alone, so other wake-up reasons set on the device survive.
  wol.wolopts = on != 0 ? wol.wolopts | kWakeMagic : wol.wolopts & ~kWakeMagic;
  const int rc = EthtoolSetWol(rec, &wol);
  // The structure came back from the device with its password field and goes out again in the set
  // call, so the field is wiped after that call and not before.
  std::memset(wol.sopass, 0, sizeof wol.sopass);
  return rc < 0 ? kNotApplied : kApplied;
}

int IfcfgSetMtuCurVal(AdapterRecord* rec, const char* text) {
  long mtu = 0;
  // Accepts steps of 500 from 1500 to 9000: 2000 passes, while 1501 and 9500 are refused.
  if (!InRange(text, 1500, 9000, &mtu) || mtu % 500 != 0) return kRefused;
  if (!Record(rec, "JumboPacket", text)) return kRefused;
  // The MTU belongs to the host's network configuration; the value is kept for it.
  return kNotApplied;
}

int EthtoolSetIntModerationCurVal(AdapterRecord* rec, const char* text) {
  long on = 0;
  if (!InRange(text, 0, 1, &on)) return kRefused;
  if (!Record(rec, "InterruptModeration", text)) return kRefused;
  const std::uint32_t type = rec->info.nic_type;
  // Other families have no values in the tables above, so nothing is sent to the device. The text
  // is already recorded at this point.
  if (type != kNicLegacyGigabit && type != kNicGigabit && type != kNicTenGig) return -1;
  ethtool_coalesce c{};
  if (EthtoolGetIntCoalesceInfo(rec, &c) < 0) return kNotApplied;
  if (on != 0) {
    ModerationOn(type, &c);
  } else {
    ModerationOff(type, &c);
  }
  return EthtoolSetIntCoalesce(rec, &c) < 0 ? kNotApplied : kApplied;
}

int EthtoolSetChecksumOffloadCurVal(AdapterRecord* rec, const char* text) {
  long code = 0;
  if (!InRange(text, 0, 3, &code)) return kRefused;
  if (!Record(rec, "ChecksumOffload", text)) return kRefused;
  std::uint32_t rx = 0, tx = 0;
  if (EthtoolGetChecksumOffloadInfo(rec, &rx, &tx) < 0) return kNotApplied;
  const bool want_rx = (code & 2) != 0;
  const bool want_tx = (code & 1) != 0;
  // Each direction is written only if it differs from the device. With both on and code 1 wanted,
  // receive is switched off and transmit is left alone.
  const bool rx_changes = want_rx != (rx != 0);
  if (rx_changes && EthtoolSetValue(rec, ETHTOOL_SRXCSUM, want_rx ? 1 : 0) < 0) return kNotApplied;
  if (want_tx != (tx != 0) && EthtoolSetValue(rec, ETHTOOL_STXCSUM, want_tx ? 1 : 0) < 0) {
    // Puts receive back to the value read above when transmit fails, so the device does not stay
    // half changed. The answer is still 201, as the file holds the wanted code.
    if (rx_changes) EthtoolSetValue(rec, ETHTOOL_SRXCSUM, rx);
    return kNotApplied;
  }
  return VYKMAPI_OK;
}

int EthtoolSetTcpSegOffloadCurVal(AdapterRecord* rec, const char* text) {
  long on = 0;
  if (!InRange(text, 0, 1, &on)) return kRefused;
  if (IsNativeTenGig(rec)) return VYKMAPI_OK;  // the native driver's TSO is not set here
  std::uint32_t rx = 0, tx = 0, sg = 0;
  // This setter prepares the device before recording, unlike most others here. A failure up to
  // Record answers 16 and leaves the new value out of the file.
  if (EthtoolGetChecksumOffloadInfo(rec, &rx, &tx) < 0 || EthtoolGetScatterGatherInfo(rec, &sg) < 0) return kRefused;
  // Segmentation needs transmit checksums and scatter-gather.
  if (on != 0) {
    if (tx == 0 && EthtoolSetValue(rec, ETHTOOL_STXCSUM, 1) < 0) return kRefused;
    if (sg == 0 && EthtoolSetValue(rec, ETHTOOL_SSG, 1) < 0) return kRefused;
  }
  if (!Record(rec, "TcpSegOffload", text)) return kRefused;
  return EthtoolSetValue(rec, ETHTOOL_STSO, on != 0 ? 1 : 0) < 0 ? kNotApplied : kApplied;
}

int SetNvmDcbxCfgCurVal(AdapterRecord* rec, const char* text) {
  long on = 0;
  if (!InRange(text, 0, 1, &on)) return kRefused;
  using Get = std::uint32_t (*)(AdapterRecord*, DcbNvramCfg*);
  using Set = std::uint32_t (*)(AdapterRecord*, const DcbNvramCfg*);
  // The two families have the same pair of operations with matching signatures, so one path below
  // serves both. For another family `get` stays null and the device is not touched.
  Get get = nullptr;
  Set set = nullptr;
  const char* get_name = "";
  const char* set_name = "";
  if (rec->info.nic_type == kNicTenGig) {
    get = GetDcbNvramCfg;
    set = SetDcbNvramCfg;
    get_name = "GetDcbNvramCfg";
    set_name = "SetDcbNvramCfg";
  } else if (rec->info.nic_type == kNicCurrent) {
    get = GetNUXXDDcbNvramCfg;
    set = SetNUXXDDcbNvramCfg;
    get_name = "GetNUXXDDcbNvramCfg";
    set_name = "SetNUXXDDcbNvramCfg";
  }
  int result = kRefused;
  if (get != nullptr) {
    DcbNvramCfg cfg{1, 0};
    if (std::uint32_t s = get(rec, &cfg); s != VYKMAPI_OK) {
      MapiDebugPrint(kLogError, "SetNvmDcbxCfgCurVal() %s() failed %u\r\n", get_name, s);
      return -1;
    }
    result = VYKMAPI_OK;
    // The NVRAM is written when the mode really changes. An equal mode gives 0 with no write and
    // so no request for a reboot.
    if (cfg.mode != static_cast<std::uint32_t>(on)) {
      const DcbNvramCfg wanted{1, static_cast<std::uint32_t>(on)};
      const std::uint32_t s = set(rec, &wanted);
      // A reboot request is a success here: the new mode is stored and takes effect later, so it
      // is passed on as the result.
      if (s != VYKMAPI_OK && s != VYKMAPI_REBOOT_REQUIRED) {
        MapiDebugPrint(kLogError, "SetNvmDcbxCfgCurVal() %s() failed %u\r\n", set_name, s);
        return -1;
      }
      result = static_cast<int>(s);
    }
  }
  // Recorded after the device, not before. The error returns above skip this line, so a mode that
  // could not be read or written does not replace the stored text.
  Record(rec, "NvmDcbxCFg", text);
  return result;
}
