// A NIC partition staged file of any content and any command words, as the nparCfg staging
// commands read them: the file laid over both families' records (one to four ports) never fails,
// and the port and function updates either refuse and add nothing, or add only changes whose
// values a staged file takes back as written (decimal numbers of their field).
//
// Input: the words (blank-separated) NUL file content.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cmd_status.h"
#include "cli/modes/npar_cfg/adapter_npar_cfg_cmds_processor.h"
#include "fuzz_input.h"

namespace {

using skelder::fuzz::Check;
namespace cli = skelder::cli;

constexpr const char* kFile = "/tmp/NParCfg_Adapter_0_1_0";

skelder::objects::DvPhyAdapterInfo Adapter(std::uint32_t nicType, std::uint32_t ports, std::uint32_t subsystem) {
  skelder::objects::DvPhyAdapterInfo info;
  info.nic_type = nicType;
  info.max_phy_ports = ports;
  info.vendor_id = nicType == 5 ? 0x1D7A : 0x1C5B;
  info.device_id = nicType == 5 ? 0x168A : 0x8070;
  info.subsystem_vendor_id = nicType == 5 ? 0x1D7A : 0x1C5B;
  info.subsystem_id = subsystem;
  return info;
}

bool Decimal(const std::string& value) {
  if (value.empty()) return false;
  for (std::size_t i = value[0] == '-' ? 1 : 0; i < value.size(); ++i) {
    if (value[i] < '0' || value[i] > '9') return false;
  }
  return value != "-";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  skelder::fuzz::Pieces pieces(data, size);
  std::vector<std::string> words;
  std::istringstream split(pieces.Next());
  for (std::string word; split >> word;) words.push_back(word);
  skelder::fuzz::WriteHostFile(kFile, pieces.Rest());
  const cli::kit::StagedFile file(kFile);

  // Ten-gig boards of two and four ports (one with one-gigabit ports), current-family boards of
  // one, two and four ports (one that takes Tkmo mode).
  const skelder::objects::DvPhyAdapterInfo adapters[] = {
      Adapter(5, 2, 0x0201), Adapter(5, 4, 0x4100), Adapter(6, 1, 0x1196),
      Adapter(6, 2, 0x118F), Adapter(6, 4, 0x0410), Adapter(5, 0, 0x0201),
  };
  for (const auto& info : adapters) {
    cli::NParRecord record;
    record.hoxx.flags = 1;
    record.nuxx.mode_flags = 1;
    for (auto& f : record.nuxx.func) f.capabilities = 0x1E;
    cli::AdapterNParCfgCmdsProcessor::ReadNParCfgFile(file, info, record);
    cli::kit::ChangeSet changes;
    const std::uint32_t status = cli::AdapterNParCfgCmdsProcessor::UpdateNParFuncCfgFile(words, info, record, file, changes);
    Check(status == cli::kCmdSuccess || changes.empty(), "a refused function update adds nothing");
    for (const auto& [key, value] : changes) Check(Decimal(value), "a function change is a decimal number");
    changes.clear();
    const std::uint32_t port = cli::AdapterNParCfgCmdsProcessor::UpdateNParPortCfgFile(
        words, info, skelder::objects::DvPhyPortInfo{}, skelder::objects::DvFunctionInfo{}, changes);
    Check(port == cli::kCmdSuccess || changes.empty(), "a refused port update adds nothing");
    Check(changes.size() <= 1, "a port update stages one line at most");
    for (const auto& [key, value] : changes) Check(value.size() == 1 && value[0] >= '0' && value[0] <= '4', "a flow-control code");
  }
  return 0;
}
