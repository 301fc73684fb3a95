#pragma once
// Answers that the NIC node drivers share: ethtool commands, private commands and MII
// requests, with the Linux ethtool and MII layouts and the private command block layout.
// A model file lists the ones its driver answers.

#include "sim/models/node_model.h"

namespace skelder::sim::node {

// Private command codes and block offsets.
enum PrivateCommand : std::uint32_t {
  kEnableNic = 1,
  kDisableNic = 2,
  kRegRead = 3,
  kRegWrite = 4,
  kDriverInfo = 5,
  kNicStatus = 6,
  kPciConfigRead = 7,
  kGetLldp = 9,
  kGetDcbx = 10,
  kSetDcbx = 11,
  kSelfTest = 12,
};
inline constexpr std::size_t kPrivCommand = 0;
inline constexpr std::size_t kPrivArg = 4;
inline constexpr std::size_t kPrivValue = 8;
inline constexpr std::size_t kPrivSelector = 12;
inline constexpr std::size_t kPrivMac = 12;

// Self-test results a driver reports at least, and at most in the private self-test command.
inline constexpr std::uint32_t kSelfTestResults = 6;
inline constexpr std::uint32_t kPrivSelfTestResults = 16;

// Places requests reach, for aimed faults and the journal: a private register command (address
// at +4, selector at +12), an MII register (number at +2, PHY id as sub-command), and an ethtool
// EEPROM record (magic at +4 as sub-command, offset at +8, length at +12).
extern const RequestAim kPrivRegisterAim;
extern const RequestAim kMiiRegisterAim;
extern const RequestAim kEepromAim;

// The rows the line's node drivers share.
extern const std::span<const NodeRequest> kSharedEthtool;
extern const std::span<const NodeRequest> kSharedPrivate;
extern const std::span<const NodeRequest> kSharedMii;

// ethtool
int GetDrvInfo(NodeCall& call, std::uint8_t* record);
int GetLink(NodeCall& call, std::uint8_t* record);
int GetPermAddr(NodeCall& call, std::uint8_t* record);
int GetStringSetInfo(NodeCall& call, std::uint8_t* record);
int GetStrings(NodeCall& call, std::uint8_t* record);
int GetStats(NodeCall& call, std::uint8_t* record);
int SelfTest(NodeCall& call, std::uint8_t* record);  // ETHTOOL_TEST: the function's self_test results
int PhysId(NodeCall& call, std::uint8_t* record);    // ETHTOOL_PHYS_ID

// Settings a set request changes (ethtool_settings.cpp); what a set changes lasts per interface
// in the state ("link.", "pause.", "rings.", "coalesce.", "wol.", "rxcsum.", "txcsum.", "sg.",
// "tso." and the interface name), and the get request reads it back.
int GetSettings(NodeCall& call, std::uint8_t* record);  // supported mask from the port's link
int SetSettings(NodeCall& call, std::uint8_t* record);
int GetPauseParam(NodeCall& call, std::uint8_t* record);
int SetPauseParam(NodeCall& call, std::uint8_t* record);
int GetWol(NodeCall& call, std::uint8_t* record);  // magic packet unless wake_on_lan is false
int SetWol(NodeCall& call, std::uint8_t* record);
int GetRingParam(NodeCall& call, std::uint8_t* record);  // maxima from the function's rings
int SetRingParam(NodeCall& call, std::uint8_t* record);  // a size above its maximum: EINVAL
int GetCoalesce(NodeCall& call, std::uint8_t* record);
int SetCoalesce(NodeCall& call, std::uint8_t* record);
// The receive and transmit checksum, scatter-gather and TSO flags (all on at first).
int GetOffload(NodeCall& call, std::uint8_t* record);
int SetOffload(NodeCall& call, std::uint8_t* record);
std::uint32_t SelfTestCount(const Function& fn);

// MII requests of clause 22: the function's own PHY (its phy_address); registers written last
// per interface in the state ("mii.<interface>.<register>").
int MiiGetReg(NodeCall& call, std::uint8_t* data);
int MiiSetReg(NodeCall& call, std::uint8_t* data);

// private commands
int PrivEnableDisable(NodeCall& call, std::uint8_t* block);
int PrivRegRead(NodeCall& call, std::uint8_t* block);
int PrivRegWrite(NodeCall& call, std::uint8_t* block);
int PrivDriverInfo(NodeCall& call, std::uint8_t* block);
int PrivNicStatus(NodeCall& call, std::uint8_t* block);
int PrivPciConfigRead(NodeCall& call, std::uint8_t* block);
int PrivSelfTest(NodeCall& call, std::uint8_t* block);  // command 12: an ethtool self-test block at +4

// MII
int MiiGetPhy(NodeCall& call, std::uint8_t* data);
int MiiGetReg(NodeCall& call, std::uint8_t* data);
int MiiSetReg(NodeCall& call, std::uint8_t* data);

// The NVRAM image of the node families' adapters in the state folder, and its size (0: none).
inline constexpr const char* kNvramImage = "nvram.bin";
std::size_t NvramSize(SimContext& ctx, const Function& fn);

// Counter i of a function's ethtool statistics (named by its model's stats table).
std::uint64_t StatValue(const Function& fn, std::size_t i);
// The function's described value of the counter `name` (its "stat_values"), else `fallback`.
std::uint64_t DescribedStat(const Function& fn, const char* name, std::uint64_t fallback);


}  // namespace skelder::sim::node
