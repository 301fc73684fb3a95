#pragma once
// What the two native NIC drivers share: the 96-byte command block of callback 16, dispatched
// from a table of driver commands, and the common answers.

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

// Answers one driver command: the driver status (0 success) to put at +20, or a negative value
// for a call that fails as a whole.
using CommandHandler = int (*)(MgmtCall& call, std::uint8_t* block);

struct CommandRow {
  std::uint32_t command;
  const char* name;  // faults name it "command.<number>"
  CommandHandler handler;
};

// Callback 16 over a model's command table. An unknown command answers driver status 1.
int DispatchCommand(MgmtCall& call, std::span<const CommandRow> commands);

// Shared commands.
int PciConfigRead(MgmtCall& call, std::uint8_t* block);  // command 1
int RegisterRead(MgmtCall& call, std::uint8_t* block);   // command 3
int LinkSpeed(MgmtCall& call, std::uint8_t* block);      // command 31

// "%d:%d:%d:%d" of segment, bus, device, function.
void PutPciAddress(std::uint8_t* field, const Function& fn);

}  // namespace skelder::sim::native
