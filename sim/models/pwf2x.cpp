// Driver "pwf2x": the 10G family's node driver. It answers the shared requests
// (ethtool_common.cpp) and the rows below.
// To answer another request, add a row to one of the tables (sim/README.md).

#include <linux/ethtool.h>
#include <linux/mii.h>
#include <linux/sockios.h>

#include <cerrno>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "sim/bytes.h"
#include "sim/host.h"
#include "sim/models/eeprom_answers.h"
#include "sim/models/ethtool_common.h"
#include "sim/models/ext_phy.h"

namespace skelder::sim {
namespace {

using namespace node;

// The DCBX answer (1,128 bytes at request offset 4) and the administrative settings inside it
// that a commit (command 11, the 260 bytes at request offset 8) replaces: they last per port.
constexpr std::size_t kDcbxAnswer = 1128;
constexpr std::size_t kDcbxSettings = 4;
constexpr std::size_t kDcbxSettingsSize = 260;
constexpr std::size_t kCommitSettings = 8;

std::string CommittedKey(const Function& fn) { return "dcbx_committed.port" + std::to_string(fn.port->index); }

std::vector<std::uint8_t> PortBuffer(const std::vector<DcbxBuffer>& list, const Function& fn, std::size_t size) {
  std::vector<std::uint8_t> bytes(size, 0);
  if (const DcbxBuffer* d = PortBufferOf(list, fn.port->index)) {
    std::copy_n(d->bytes.begin(), std::min(size, d->bytes.size()), bytes.begin());
  }
  return bytes;
}

// Command 9, sub-version 2: the port's LLDP answer at offset 8.
int PrivGetLldp(NodeCall& call, std::uint8_t* block) {
  if (GetU32(block, kPrivArg) != 2) return -EINVAL;
  std::vector<std::uint8_t> bytes = PortBuffer(call.fn.adapter->ten_gig->lldp, call.fn, kTenGigLldpAnswerSize);
  std::memcpy(block + 8, bytes.data(), bytes.size());
  return 0;
}

// Command 10, sub-version 3: the port's DCBX answer (version word 3 unless described), with the
// settings last committed.
int PrivGetDcbx(NodeCall& call, std::uint8_t* block) {
  if (GetU32(block, kPrivArg) != 3) return -EINVAL;
  const Function& fn = call.fn;
  const std::vector<DcbxBuffer>& described = fn.adapter->ten_gig->native_answers.dcbx;
  std::vector<std::uint8_t> answer = PortBuffer(described, fn, kDcbxAnswer);
  if (PortBufferOf(described, fn.port->index) == nullptr) PutU32(answer.data(), 0, 3);
  nlohmann::json committed = call.ctx.state.Get(fn.adapter->name, CommittedKey(fn));
  if (committed.is_string()) {
    std::vector<std::uint8_t> settings = HexBytes(committed.get<std::string>());
    std::copy_n(settings.begin(), std::min(settings.size(), kDcbxSettingsSize), answer.begin() + kDcbxSettings);
  }
  std::memcpy(block + kPrivArg, answer.data(), answer.size());
  return 0;
}

// Command 11, sub-version 3: keeps the settings of the port.
int PrivSetDcbx(NodeCall& call, std::uint8_t* block) {
  if (GetU32(block, kPrivArg) != 3) return -EINVAL;
  std::span<const std::uint8_t> settings(block + kCommitSettings, kDcbxSettingsSize);
  return call.ctx.state.Set(call.fn.adapter->name, CommittedKey(call.fn), HexText(settings)) ? 0 : -EIO;
}

constexpr NodeRequest kEthtool[] = {
    {ETHTOOL_GEEPROM, "GEEPROM", GetEeprom, &kEepromAim},
    {ETHTOOL_SEEPROM, "SEEPROM", SetEeprom, &kEepromAim},
};

constexpr NodeRequest kPrivate[] = {
    {kPciConfigRead, "7", PrivPciConfigRead},
    {kGetLldp, "9", PrivGetLldp},
    {kGetDcbx, "10", PrivGetDcbx},
    {kSetDcbx, "11", PrivSetDcbx},
};

// A PHY id with bit 15 set asks the external PHYs by clause-45 address (models/ext_phy.h); any
// other the function's own PHY.
int MiiGetReg45(NodeCall& call, std::uint8_t* data) {
  auto* mii = reinterpret_cast<mii_ioctl_data*>(data);
  if (!ext_phy::IsClause45(mii->phy_id)) return MiiGetReg(call, data);
  std::uint16_t value = 0;
  if (!ext_phy::Read(call.ctx, *call.fn.adapter, ext_phy::MiiAddressWord(mii->phy_id, mii->reg_num), &value)) {
    return -EIO;
  }
  mii->val_out = value;
  return 0;
}

int MiiSetReg45(NodeCall& call, std::uint8_t* data) {
  auto* mii = reinterpret_cast<mii_ioctl_data*>(data);
  if (!ext_phy::IsClause45(mii->phy_id)) return MiiSetReg(call, data);
  return ext_phy::Write(call.ctx, *call.fn.adapter, ext_phy::MiiAddressWord(mii->phy_id, mii->reg_num), mii->val_in)
             ? 0
             : -EIO;
}

constexpr NodeRequest kMii[] = {
    {SIOCGMIIREG, "SIOCGMIIREG", MiiGetReg45, &kMiiRegisterAim},
    {SIOCSMIIREG, "SIOCSMIIREG", MiiSetReg45, &kMiiRegisterAim},
};

constexpr const char* kStats[] = {
    "rx_bytes",           "rx_error_bytes",       "tx_bytes",           "tx_error_bytes",
    "rx_ucast_packets",   "rx_mcast_packets",     "rx_bcast_packets",   "tx_ucast_packets",
    "tx_mcast_packets",   "tx_bcast_packets",     "tx_mac_errors",      "tx_carrier_errors",
    "rx_crc_errors",      "rx_align_errors",      "tx_single_collisions", "tx_multi_collisions",
    "tx_deferred",        "tx_excess_collisions", "tx_late_collisions", "tx_total_collisions",
    "rx_fragments",       "rx_jabbers",           "rx_undersize_packets", "rx_oversize_packets",
    "rx_pause_frames",    "tx_pause_frames",      "rx_mac_ctrl_frames", "rx_discards",
};


}  // namespace

const NicNodeModel& Pwf2xModel() {
  static const NicNodeModel model{"pwf2x", {kEthtool, kSharedEthtool}, {kPrivate, kSharedPrivate}, {kMii, kSharedMii}, kStats};
  return model;
}

}  // namespace skelder::sim
