#pragma once
// What the two native NIC drivers share: the 96-byte command block of callback 16, dispatched
// from a table of driver commands, and the common answers.

#include <string>
#include <string_view>

#include "sim/host.h"
#include "sim/models/mgmt_model.h"

namespace skelder::sim::native {

// Command block offsets.
inline constexpr std::size_t kCmdCommand = 0;
inline constexpr std::size_t kCmdSelector = 4;
inline constexpr std::size_t kCmdOffset = 8;
inline constexpr std::size_t kCmdLength = 16;
inline constexpr std::size_t kCmdStatus = 20;
inline constexpr std::size_t kCmdData = 24;
inline constexpr std::size_t kCmdBuffer = 88;
inline constexpr std::size_t kCommandBlockSize = 96;

// NVM access block offsets (callback 23, both families).
inline constexpr std::size_t kNvmCommand = 0;
inline constexpr std::size_t kNvmOffset = 4;
inline constexpr std::size_t kNvmLength = 8;
inline constexpr std::size_t kNvmKind = 12;
inline constexpr std::size_t kNvmResponse = 16;
inline constexpr std::size_t kNvmLength2 = 24;
inline constexpr std::size_t kNvmStatus = 28;
inline constexpr std::size_t kNvmBuffer = 36;

// The driver statuses the models answer with.
inline constexpr int kStatusFailed = 1;
inline constexpr int kStatusBadRequest = 22;

// Callback 16 over the model's command table. An unknown command answers driver status 1.
int DispatchCommand(MgmtCall& call);

// A register command's place: the address at +8 (commands 3 and 4).
extern const RequestAim kRegisterCommandAim;
// An NVM access block's place: the offset at +4, the length at +8 (callback 23).
Access NvmAccessOf(const std::uint8_t* block);

// The fault the description sets on `request` of this call's instance, adapter or driver.
const Fault* FaultOn(MgmtCall& call, std::string_view request, const Access& access = {});

// Applies the fault set on `request`, if any, to a request block: a driver status goes to the
// block's status field at `status_at` and the call succeeds; an "rc" goes to the response field
// at `response_at` when the block has one (the call succeeds), else the call returns it; any
// other effect fails the call. True when a fault applied; *rc is then the callback's result.
inline constexpr std::size_t kNoResponseField = ~std::size_t{0};
bool ApplyFault(MgmtCall& call, std::string_view request, std::uint8_t* block, std::size_t status_at, int* rc,
                std::size_t response_at = kNoResponseField, const Access& access = {});

// The description's answers of the instance's driver (current or 10G family).
const NativeAnswers& AnswersOf(const Function& fn);

// The duplex byte of the native link answers: 2 full, 1 half, 0 not known.
inline std::uint8_t NativeDuplex(const Link& link) {
  if (!link.duplex_known) return 0;
  return link.full_duplex ? 2 : 1;
}

// A lasting setting of the instance's function ("<interface>.<key>" of its adapter).
nlohmann::json FunctionSetting(MgmtCall& call, const std::string& key);
bool SetFunctionSetting(MgmtCall& call, const std::string& key, nlohmann::json value);

// Shared commands.
int PciConfigRead(MgmtCall& call, std::uint8_t* block);  // command 1
int RegisterRead(MgmtCall& call, std::uint8_t* block);   // command 3
int SelfTest(MgmtCall& call, std::uint8_t* block);       // command 9
int DcbxData(MgmtCall& call, std::uint8_t* block);       // command 11
int LedBlink(MgmtCall& call, std::uint8_t* block);       // command 20
int LinkSpeed(MgmtCall& call, std::uint8_t* block);      // command 31

// The leading counters of the statistics block by the drivers' names (the keys of a function's
// "stat_values").
inline constexpr const char* kStatNames[] = {
    "rx_packets",          "tx_packets",          "rx_bytes",             "tx_bytes",
    "rx_errors",           "tx_errors",           "rx_dropped",           "tx_dropped",
    "rx_multicast",        "rx_broadcast",        "tx_multicast",         "tx_broadcast",
    "tx_late_collisions",  "rx_oversize_packets", "rx_undersize_packets", "rx_crc_errors",
    "rx_align_errors",     "rx_fragments",        "rx_jabbers",           "tx_excess_collisions",
    "tx_carrier_errors",   "tx_single_collisions", "tx_multi_collisions", "tx_deferred",
    "rx_pause_frames",     "tx_pause_frames",
};

// The statistics block (callback 21): in every u64 a counter of the function's statistics, the
// described value of a named one or counter i's default (node::StatValue).
void FillStats(const Function& fn, std::uint8_t* block, std::size_t size);

// "%d:%d:%d:%d" of segment, bus, device, function.
void PutPciAddress(std::uint8_t* field, const Function& fn);

}  // namespace skelder::sim::native
