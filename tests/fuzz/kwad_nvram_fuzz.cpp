// The second gigabit family's NVRAM readers on a driver that answers anything: the input is the
// NVRAM (an EEPROM read of offset o gives input byte o, wrapping, or what was written there) and
// the chip's registers (a
// register read of address a gives the input word at a's place, wrapping). Firmware versions of
// every record version, the iSCSI block, the boot-agent settings (read, written back, read again:
// the same), the MAC readers and the link words run over it, and the power-state walk over its
// first 256 bytes.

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
#include "vykmapi/gigabit/kwad.h"
#include "vykmapi/earlier/power_state.h"
#include "vykmapi/core/private_cmd.h"

namespace {

constexpr const char* kName = "vmnic1";

// Reads come from bytes_ and EEPROM writes go to written_, so the input never changes and a new
// object starts each run without old writes.
class GigabitReplies : public skelder::fuzz::NodeReplies {
 public:
  GigabitReplies(const std::uint8_t* data, std::size_t size) : bytes_(data, data + size) {
    // Byte takes offsets modulo the size, so an empty input must still hold one byte or that would
    // divide by zero.
    if (bytes_.empty()) bytes_.push_back(0);
  }
  const char* Name() const override { return "fuzz gigabit node"; }

 private:
  int Request(unsigned long request, std::uint8_t* record) override {
    if (request == SIOCETHTOOL) return Ethtool(record);
    if (request == SIOCDEVPRIVATE) return Private(record);
    errno = EOPNOTSUPP;
    return -1;
  }

  std::uint8_t Byte(std::uint64_t at) const { return bytes_[at % bytes_.size()]; }
  // The written bytes are keyed by the full offset, not the wrapped one. With a 4-byte input,
  // offsets 2 and 10 both start as input byte 2, but a write to 10 leaves 2 as it was.
  std::uint8_t NvramByte(std::uint64_t at) const {
    auto it = written_.find(at);
    return it != written_.end() ? it->second : Byte(at);
  }
  // Little-endian, with each byte wrapping on its own: the 3-byte input 11 22 33 (hex) read at 2
  // gives 0x33221133. EEPROM writes do not show here.
  std::uint32_t Word(std::uint64_t at) const {
    std::uint32_t w = 0;
    for (int i = 0; i < 4; ++i) w |= std::uint32_t{Byte(at + static_cast<std::uint64_t>(i))} << (8 * i);
    return w;
  }
  static int Fail() {
    errno = EIO;
    return -1;
  }

  // The records handled here all start with their command word, so cmd can be read through the
  // EEPROM layout before the real type is known.
  int Ethtool(std::uint8_t* record) {
    auto* e = reinterpret_cast<ethtool_eeprom*>(record);
    switch (e->cmd) {
      case ETHTOOL_GEEPROM:
        if (e->len > 1024) return Fail();
        for (std::uint32_t i = 0; i < e->len; ++i) e->data[i] = NvramByte(std::uint64_t{e->offset} + i);
        return 0;
      case ETHTOOL_SEEPROM:
        if (e->len > 1024) return Fail();
        for (std::uint32_t i = 0; i < e->len; ++i) written_[std::uint64_t{e->offset} + i] = e->data[i];
        return 0;
      case ETHTOOL_GPERMADDR: {
        // Every other input has no permanent address: the NVRAM fallback runs.
        if (bytes_.size() % 2 != 0) return Fail();
        auto* p = reinterpret_cast<ethtool_perm_addr*>(record);
        // size comes in as the caller's room and goes out as the length written, so it is tested
        // before any byte is copied.
        if (p->size < 6) return Fail();
        for (int i = 0; i < 6; ++i) p->data[i] = Byte(static_cast<std::uint64_t>(i));
        p->size = 6;
        return 0;
      }
      default: errno = EOPNOTSUPP; return -1;
    }
  }
  // Register writes succeed but store nothing, so a later read of that register still gives the
  // input's word.
  int Private(std::uint8_t* block) {
    switch (BlockWord(block, kPrivCommand)) {
      case PLOR_VMWARE_CIM_CMD_REG_READ:
        SetBlockWord(block, kPrivValue, Word(BlockWord(block, kPrivArg)));
        return 0;
      case PLOR_VMWARE_CIM_CMD_REG_WRITE:
      case PLOR_VMWARE_CIM_CMD_NIC_STATUS: return 0;
      default: errno = EOPNOTSUPP; return -1;
    }
  }

  std::vector<std::uint8_t> bytes_;
  std::map<std::uint64_t, std::uint8_t> written_;
};

// Only the last byte is tested, which catches a text that fills its whole field; the caller's
// zeroed record keeps it zero for shorter ones.
bool Terminated(const char* field) { return field[kFwVersionTextSize - 1] == '\0'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using skelder::fuzz::Check;
  if (size > (1u << 16)) return 0;
  skelder::fuzz::PrivateHostRoot();
  static skelder::platform::FakeClock clock;  // the 1 ms pauses between pieces pass at once
  skelder::platform::SetClock(&clock);
  GigabitReplies replies(data, size);
  skelder::platform::ScopedBackend scoped(replies);

  AdapterRecord rec{};
  std::strcpy(rec.service_name, kName);
  std::strcpy(rec.driver_name, "pwf2");
  rec.info.nic_type = kNicGigabit;
  rec.fd = -1;
  // The input's size picks the branches: 8 bytes give function 2, media type 4 and an answered
  // permanent address; 9 bytes give function 0, media type 1 and a refused one.
  rec.function_no = static_cast<std::uint32_t>(size % 3);
  rec.media_type = size % 4 == 0 ? 4 : 1;
  rec.chip_rev_id = size >= 4 ? (std::uint32_t{data[0]} << 24 | std::uint32_t{data[1]} << 16 | data[2] << 8 | data[3])
                              : 0;

  for (std::uint32_t version = 0; version <= 10; ++version) {
    KWAD_FW_INFO info{};
    info.version = version;
    if (GetKwadFwInfo(&rec, &info) != VYKMAPI_OK) continue;
    for (const char* f : {info.bc_ver, info.bc2_ver, info.zot_ver, info.l2_rxp_ver, info.tvw_ver, info.ncsi_cmn_ver,
                          info.isb_cfg_ver, info.wyc_ver}) {
      Check(Terminated(f), "version texts end with a zero");
    }
  }

  std::uint32_t length = 0;
  if (GetKwadIscsiCfg(&rec, nullptr, &length) == VYKMAPI_OK) {
    Check(length <= kwad::kLengthMask, "an image length fits its attribute bits");
    // The length comes from the input, so the buffer is capped: a length of 5000 gets 4096 bytes,
    // which is why a short-buffer answer is accepted below.
    std::vector<std::uint8_t> block(length < 4096 ? length : 4096);
    std::uint32_t have = static_cast<std::uint32_t>(block.size());
    const std::uint32_t s = GetKwadIscsiCfg(&rec, block.data(), &have);
    Check(s == VYKMAPI_OK || s == VYKMAPI_BUFSHORT, "a read of a found image");
    Check(have <= block.size() || s == VYKMAPI_BUFSHORT, "no more than the buffer");
  }

  ZOT_PARAMS first{};
  first.version = 3;
  if (GetKwadZotCfg(&rec, &first) == VYKMAPI_OK) {
    Check(first.boot_protocol <= 4 && first.link_speed <= 6 && first.vlan_id <= 0xFFFF, "decoded values in range");
    // The setter gets a copy, so first stays the reference for the comparison whatever the call
    // does to its argument.
    ZOT_PARAMS set = first;
    Check(SetKwadZotCfg(&rec, &set) == VYKMAPI_OK, "settings read are written back");
    ZOT_PARAMS again{};
    again.version = 3;
    Check(GetKwadZotCfg(&rec, &again) == VYKMAPI_OK, "the block written passes its CRC");
    // On media type 4 a link speed other than 6 is expected back as 0, so a first reading of 3 is
    // compared as 0. On media type 1 the speed must come back unchanged.
    if (rec.media_type == 4 && first.link_speed != 6) first.link_speed = 0;
    Check(std::memcmp(&first, &again, sizeof first) == 0, "settings read back as written");
  }

  GetPwf2PermMacAddr(&rec);
  Check(rec.info.permanent_mac_addr[sizeof rec.info.permanent_mac_addr - 1] == '\0', "the MAC text is ended");
  ReadKwadVbdDrvInfo(&rec);
  VaxaGetPLORNicInfo(nullptr, &rec);

  std::uint8_t config[kPciConfigCopySize] = {};
  // An input shorter than the copy leaves zeros behind it, so the full size can be passed on.
  std::memcpy(config, data, size < sizeof config ? size : sizeof config);
  const int d0 = PciConfigInD0(config, sizeof config);
  Check(d0 == 0 || d0 == 1, "the power state is an answer");
  skelder::platform::SetClock(nullptr);
  return 0;
}
