// An SR-IOV staged file of any content and a setfile's words, for boards of both families in
// both modes: reading the file back takes a VF count only within its family's limit, the VF
// check never fails on the file's text, and a change set the option checks accept is one the
// staged file's writer takes.
//
// Input: board selector byte, up to eight option words (each ended by NUL), an empty piece, then
// the file content.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/cmd_status.h"
#include "cli/file_ops.h"
#include "cli/modes/sriov/adapter_sriov_mode.h"
#include "fuzz_input.h"

namespace {

using skelder::fuzz::Check;
namespace cli = skelder::cli;
using Self = cli::AdapterSRIOVCmdsProcessor;

constexpr const char* kFile = "/tmp/SriovCfg_Adapter_0_7_0";

struct Board {
  std::uint32_t nicType, ports, vendor, device, subsystemVendor, subsystem, limit;
};
// 10G two and four ports (one-gigabit third and fourth), Wkb, Lka, Lkp, a board of no line.
constexpr Board kBoards[] = {
    {5, 2, 0x1D7A, 0x168A, 0x1D7A, 0x0201, 64},  {5, 4, 0x1D7A, 0x168A, 0x1B9D, 0x4100, 64},
    {6, 2, 0x1C5B, 0x1634, 0x1C5B, 0x0111, 128}, {6, 2, 0x1C5B, 0x8070, 0x1C5B, 0x0101, 192},
    {6, 2, 0x1C5B, 0x8170, 0x1C5B, 0x0121, 240}, {6, 0, 0x1C5B, 0x8070, 0x1C5B, 0x7777, 0},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const Board& board = kBoards[data[0] % std::size(kBoards)];
  const bool single = (data[0] & 0x80) != 0;
  skelder::fuzz::Pieces pieces(data + 1, size - 1);
  std::vector<std::string> words{"Adapter_0_7_0"};
  for (std::string word = pieces.Next(); !word.empty() && words.size() < 9; word = pieces.Next()) {
    words.push_back(word);
  }
  skelder::fuzz::WriteHostFile(kFile, pieces.Rest());

  skelder::objects::DvPhyAdapterInfo info;
  info.nic_type = board.nicType;
  info.max_phy_ports = board.ports;
  info.vendor_id = board.vendor;
  info.device_id = board.device;
  info.subsystem_vendor_id = board.subsystemVendor;
  info.subsystem_id = board.subsystem;
  cli::NParRecord record;
  record.hoxx.flags = single ? 0 : 1;
  record.hoxx.sriov_supported = 1;
  record.nuxx.mode_flags = single ? 0 : 1;

  const cli::kit::StagedFile file(kFile);
  cli::g_PfVfCountMap.clear();
  std::uint32_t enabled = 0;
  Check(Self::ReadSriovCfgFile(file, info, record, enabled) == cli::kCmdSuccess, "a staged file always reads");
  Check(enabled <= 1 && record.hoxx.sriov_enabled <= 1 && record.nuxx.sriov_enabled <= 1, "the switch is 0 or 1");
  for (const auto& [pf, vfs] : cli::g_PfVfCountMap) {
    Check(pf < board.ports && vfs <= board.limit, "a PF's count is taken within its family's limit");
  }
  for (const auto& fn : record.hoxx.func_cfg) Check(fn.pf_allocation <= 64, "a 10G count within 64");
  for (const auto& fn : record.nuxx.func) Check(fn.pf_allocation <= 240, "a current-family count within 240");

  for (std::uint32_t pf = 0; pf < 16; ++pf) Self::ValidateVFCount(file, info, pf, 64, single);

  cli::kit::ChangeSet changes;
  const std::uint32_t status = Self::UpdateSriovCfgFile(words, info, record, file, changes);
  if (status != cli::kCmdSuccess) {
    Check(changes.empty(), "a refusal stages nothing");
    return 0;
  }
  std::string content;
  Check(cli::FileOps::ContentWithChanges(content, changes), "accepted changes are lines the writer takes");
  return 0;
}
