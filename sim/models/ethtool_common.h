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
int GetSettings(NodeCall& call, std::uint8_t* record);
int GetLink(NodeCall& call, std::uint8_t* record);
int GetPauseParam(NodeCall& call, std::uint8_t* record);
int GetPermAddr(NodeCall& call, std::uint8_t* record);
int GetStringSetInfo(NodeCall& call, std::uint8_t* record);
int GetStrings(NodeCall& call, std::uint8_t* record);
int GetStats(NodeCall& call, std::uint8_t* record);
int SelfTest(NodeCall& call, std::uint8_t* record);  // ETHTOOL_TEST: the function's self_test results
int PhysId(NodeCall& call, std::uint8_t* record);    // ETHTOOL_PHYS_ID
int GetWol(NodeCall& call, std::uint8_t* record);    // ETHTOOL_GWOL: magic packet, wolopts from "wol.<interface>"
std::uint32_t SelfTestCount(const Function& fn);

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


}  // namespace skelder::sim::node
