// The link, pause, Wake-on-LAN, ring, coalescing and offload settings of a node function: the
// get requests answer from what a set request stored for the interface, else from the
// description; every set is kept in the host's lasting state, so the next run reads it back.

#include <linux/ethtool.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "sim/bytes.h"
#include "sim/models/ethtool_common.h"

namespace skelder::sim::node {
namespace {

// Settings are kept per adapter and, within it, per interface: "link" for eth0 is stored as
// "link.eth0". Get and set requests must pass the same `what`, or a get answers its default.
std::string Key(const NodeCall& call, const char* what) { return std::string(what) + "." + call.fn.interface; }

// The result can be something other than the value a set stored, so callers check its JSON type
// before they convert it and otherwise use a default.
nlohmann::json Stored(NodeCall& call, const char* what) { return call.ctx.state.Get(call.fn.adapter->name, Key(call, what)); }

// A state that can't be written reaches the caller as -EIO. The set handlers return this code as
// their own result, so a setting that was not kept is not reported as done.
int Store(NodeCall& call, const char* what, nlohmann::json value) {
  return call.ctx.state.Set(call.fn.adapter->name, Key(call, what), std::move(value)) ? 0 : -EIO;
}

// A stored list of `n` words, or the defaults.
std::vector<std::uint32_t> Words(NodeCall& call, const char* what, std::vector<std::uint32_t> defaults) {
  // The length of `defaults` is the expected length. A stored list of another length is ignored as
  // a whole, while a single element that is not an unsigned number loses only its own place to the
  // default.
  nlohmann::json stored = Stored(call, what);
  if (stored.is_array() && stored.size() == defaults.size()) {
    for (std::size_t i = 0; i < defaults.size(); ++i) {
      if (stored[i].is_number_unsigned()) defaults[i] = stored[i].get<std::uint32_t>();
    }
  }
  return defaults;
}

// Speed bits of the settings masks, with auto-negotiation.
constexpr std::uint32_t kSpeedBits = 0x107F;

// Coalescing settings a driver starts with (rx_coalesce_usecs ... rate_sample_interval).
std::vector<std::uint32_t> CoalesceDefaults() {
  // The order is that of the words after cmd in struct ethtool_coalesce. The ninth, 1000000, is
  // the statistics block interval in microseconds, one second.
  return {18, 12, 18, 2, 80, 20, 18, 2, 1000000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
}
// Must equal the number of defaults above: GetCoalesce indexes the list up to this count, and
// Words accepts a stored list only at the defaults' length.
constexpr std::size_t kCoalesceWords = 22;

// The stored key of a value request.
const char* OffloadKey(std::uint32_t cmd) {
  // The get and set command of one flag share a key, which is how GetOffload finds what SetOffload
  // stored.
  switch (cmd) {
    case ETHTOOL_GRXCSUM:
    case ETHTOOL_SRXCSUM: return "rxcsum";
    case ETHTOOL_GTXCSUM:
    case ETHTOOL_STXCSUM: return "txcsum";
    case ETHTOOL_GSG:
    case ETHTOOL_SSG: return "sg";
    // Takes the TSO pair and every command not named above, so a further value request needs its
    // own case or it would share the TSO setting.
    default: return "tso";
  }
}

}  // namespace

int GetSettings(NodeCall& call, std::uint8_t* record) {
  auto* cmd = reinterpret_cast<ethtool_cmd*>(record);
  const Link& link = call.fn.port->link;
  // speed, duplex, autoneg, advertising
  const std::vector<std::uint32_t> s =
      Words(call, "link",
            {link.speed_mbps, link.duplex_known ? (link.full_duplex ? 1u : 0u) : std::uint32_t{DUPLEX_UNKNOWN},
             link.autoneg ? 1u : 0u,
             link.autoneg ? link.supported & kSpeedBits : 0u});
  // A link that is down reports speed 0, but the stored speed stays and shows again once the link
  // is up.
  const std::uint32_t speed = link.up ? s[0] : 0;
  cmd->supported = link.supported;
  cmd->advertising = s[3];
  // The speed is split over two 16-bit fields: 100000 (0x186A0) gives speed 0x86A0 and speed_hi 1,
  // while 10000 fits the low half and leaves speed_hi 0.
  cmd->speed = static_cast<std::uint16_t>(speed);
  cmd->speed_hi = static_cast<std::uint16_t>(speed >> 16);
  cmd->duplex = static_cast<std::uint8_t>(s[1]);
  cmd->port = link.port;
  cmd->phy_address = static_cast<std::uint8_t>(call.fn.phy_address);
  cmd->transceiver = XCVR_INTERNAL;
  cmd->autoneg = static_cast<std::uint8_t>(s[2]);
  return 0;
}

int SetSettings(NodeCall& call, std::uint8_t* record) {
  const auto* cmd = reinterpret_cast<const ethtool_cmd*>(record);
  // Checked before anything is stored, so a refused request leaves the earlier settings as they
  // were. DUPLEX_UNKNOWN, which GetSettings can report, is above DUPLEX_FULL and is refused here.
  if (cmd->duplex > DUPLEX_FULL || cmd->autoneg > AUTONEG_ENABLE) return -EINVAL;
  // The order speed, duplex, autoneg, advertising is the one GetSettings indexes as s[0] to s[3].
  return Store(call, "link",
               {ethtool_cmd_speed(cmd), std::uint32_t{cmd->duplex}, std::uint32_t{cmd->autoneg}, cmd->advertising});
}

int GetPauseParam(NodeCall& call, std::uint8_t* record) {
  auto* p = reinterpret_cast<ethtool_pauseparam*>(record);
  // With nothing stored, pause autoneg follows the port's link and both directions are on.
  const std::vector<std::uint32_t> w = Words(call, "pause", {call.fn.port->link.autoneg ? 1u : 0u, 1, 1});
  p->autoneg = w[0];
  p->rx_pause = w[1];
  p->tx_pause = w[2];
  return 0;
}

int SetPauseParam(NodeCall& call, std::uint8_t* record) {
  const auto* p = reinterpret_cast<const ethtool_pauseparam*>(record);
  // Nonzero flags are stored as 1, so a request with rx_pause 5 reads back as 1.
  return Store(call, "pause", {p->autoneg != 0 ? 1u : 0u, p->rx_pause != 0 ? 1u : 0u, p->tx_pause != 0 ? 1u : 0u});
}

int GetWol(NodeCall& call, std::uint8_t* record) {
  auto* wol = reinterpret_cast<ethtool_wolinfo*>(record);
  wol->supported = call.fn.wake_on_lan ? WAKE_MAGIC : 0;
  nlohmann::json stored = Stored(call, "wol");
  // Masked with what the function supports now, so a stored magic packet option is not reported
  // once wake_on_lan is false in the description.
  wol->wolopts = stored.is_number_unsigned() ? stored.get<std::uint32_t>() & wol->supported : 0;
  std::memset(wol->sopass, 0, sizeof wol->sopass);
  const std::vector<std::uint32_t> password = Words(call, "sopass", std::vector<std::uint32_t>(SOPASS_MAX, 0));
  for (std::size_t i = 0; i < SOPASS_MAX; ++i) wol->sopass[i] = static_cast<std::uint8_t>(password[i]);
  return 0;
}

int SetWol(NodeCall& call, std::uint8_t* record) {
  const auto* wol = reinterpret_cast<const ethtool_wolinfo*>(record);
  const std::uint32_t supported = call.fn.wake_on_lan ? WAKE_MAGIC : 0;
  // Any option outside the supported mask fails the whole request, before the password or the
  // options are stored. Options 0 pass even without wake support.
  if ((wol->wolopts & ~supported) != 0) return -EINVAL;
  // The SecureOn password is kept as the driver was given it.
  if (const int rc = Store(call, "sopass", std::vector<std::uint32_t>(wol->sopass, wol->sopass + SOPASS_MAX)); rc != 0) {
    return rc;
  }
  // Stored after the password: if the password can't be kept, the wake options remain unchanged.
  return Store(call, "wol", wol->wolopts);
}

int GetRingParam(NodeCall& call, std::uint8_t* record) {
  auto* r = reinterpret_cast<ethtool_ringparam*>(record);
  const RingSizes& sizes = call.fn.rings;
  const std::vector<std::uint32_t> pending = Words(call, "rings", {sizes.rx, sizes.tx});
  *r = ethtool_ringparam{};
  // The line before clears the whole record, including the command word, so the command is put
  // back. The mini and jumbo fields stay 0.
  r->cmd = ETHTOOL_GRINGPARAM;
  r->rx_max_pending = sizes.rx_max;
  r->tx_max_pending = sizes.tx_max;
  r->rx_pending = pending[0];
  r->tx_pending = pending[1];
  return 0;
}

int SetRingParam(NodeCall& call, std::uint8_t* record) {
  const auto* r = reinterpret_cast<const ethtool_ringparam*>(record);
  const RingSizes& sizes = call.fn.rings;
  // A size equal to its maximum passes. Mini and jumbo rings must be 0, since there is no place to
  // store them and GetRingParam reports them as 0.
  if (r->rx_pending > sizes.rx_max || r->tx_pending > sizes.tx_max || r->rx_mini_pending != 0 ||
      r->rx_jumbo_pending != 0) {
    return -EINVAL;
  }
  return Store(call, "rings", {r->rx_pending, r->tx_pending});
}

int GetCoalesce(NodeCall& call, std::uint8_t* record) {
  const std::vector<std::uint32_t> w = Words(call, "coalesce", CoalesceDefaults());
  // Word i lies behind the 4-byte command, so the 22 words fill offsets 4 to 91 and the command
  // itself is left alone.
  for (std::size_t i = 0; i < kCoalesceWords; ++i) PutU32(record, 4 + 4 * i, w[i]);
  return 0;
}

int SetCoalesce(NodeCall& call, std::uint8_t* record) {
  std::vector<std::uint32_t> w(kCoalesceWords);
  for (std::size_t i = 0; i < kCoalesceWords; ++i) w[i] = GetU32(record, 4 + 4 * i);
  return Store(call, "coalesce", w);
}

int GetOffload(NodeCall& call, std::uint8_t* record) {
  auto* v = reinterpret_cast<ethtool_value*>(record);
  nlohmann::json stored = Stored(call, OffloadKey(v->cmd));
  // A flag never set reads as on.
  v->data = stored.is_number_unsigned() ? stored.get<std::uint32_t>() : 1;
  return 0;
}

int SetOffload(NodeCall& call, std::uint8_t* record) {
  const auto* v = reinterpret_cast<const ethtool_value*>(record);
  return Store(call, OffloadKey(v->cmd), v->data != 0 ? 1u : 0u);
}

}  // namespace skelder::sim::node
