// A default configuration staged file of any content and any command words, as the defCfg
// staging commands read them: the file laid over both families' records (no port to four ports)
// never fails and changes only the protocols a port or adapter offers, and the option rules
// either refuse and add nothing, or add only keys of the file with "Enabled", "Disabled" or the
// empty value.
//
// Input: the words (blank-separated) NUL file content.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cmd_status.h"
#include "cli/modes/default_cfg/adapter_default_cfg_mode.h"
#include "fuzz_input.h"

namespace {

using skelder::fuzz::Check;
namespace cli = skelder::cli;
using Self = cli::AdapterDefaultCfgCmdsProcessor;

constexpr const char* kFile = "/tmp/DefaultCfg_Adapter_0_1_0";

skelder::objects::DvPhyAdapterInfo Adapter(std::uint32_t nicType, std::uint32_t ports, std::uint32_t device,
                                           std::uint32_t subsystemVendor, std::uint32_t subsystem) {
  skelder::objects::DvPhyAdapterInfo info;
  info.nic_type = nicType;
  info.max_phy_ports = ports;
  info.vendor_id = nicType == 5 ? 0x1D7A : 0x1C5B;
  info.device_id = device;
  info.subsystem_vendor_id = subsystemVendor;
  info.subsystem_id = subsystem;
  return info;
}

bool StagedWord(const std::string& value) { return value.empty() || value == "Enabled" || value == "Disabled"; }

template <class Record>
void CheckChanges(std::uint32_t status, const cli::kit::ChangeSet& changes, const cli::kit::KeyTable<Record>& keys) {
  Check(status == cli::kCmdSuccess || changes.empty(), "a refused update adds nothing");
  for (const auto& [key, value] : changes) {
    Check(cli::kit::FindKey(keys, key) != nullptr, "a change is a key of the file");
    Check(StagedWord(value), "a change is Enabled, Disabled or empty");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  skelder::fuzz::Pieces pieces(data, size);
  std::vector<std::string> words;
  std::istringstream split(pieces.Next());
  for (std::string word; split >> word;) words.push_back(word);
  skelder::fuzz::WriteHostFile(kFile, pieces.Rest());
  const cli::kit::StagedFile file(kFile);

  // 10G boards of two and four ports (one with one-gigabit ports, one without ports), a function
  // preventing FCoE and one preventing iSCSI.
  const skelder::objects::DvPhyAdapterInfo tenGig[] = {
      Adapter(5, 2, 0x168A, 0x1D7A, 0x0201), Adapter(5, 4, 0x168A, 0x1B9D, 0x4100),
      Adapter(5, 0, 0x168A, 0x1D7A, 0x0201)};
  for (const auto& info : tenGig) {
    cli::PortResCfgMap map;
    for (std::uint32_t n = 0; n < 4; ++n) {
      RES_CFG& res = map[n];
      res.prevent_fcoe = n == 1;
      res.prevent_iscsi = n == 2;
      res.enabled_protocols = n & 3;
    }
    const cli::PortResCfgMap live = map;
    const cli::kit::KeyTable<cli::PortResCfgMap> keys = Self::DefCfgKeys(map);
    cli::kit::Overlay(file, keys, map);
    Check(map.size() == live.size(), "the file adds no function");
    for (const auto& [n, res] : map) {
      const RES_CFG& before = live.at(n);
      Check((res.enabled_protocols & ~3u) == (before.enabled_protocols & ~3u), "only FCoE and iSCSI change");
      Check(before.prevent_fcoe == 0 || (res.enabled_protocols & 1) == (before.enabled_protocols & 1),
            "a prevented FCoE stays");
      Check(before.prevent_iscsi == 0 || (res.enabled_protocols & 2) == (before.enabled_protocols & 2),
            "a prevented iSCSI stays");
    }
    cli::kit::ChangeSet changes;
    CheckChanges(Self::UpdateDefCfgFile(words, info, live, changes), changes, keys);
  }

  // Current-family boards: generic, Varden, Tovo, Lkp, restricted; one to four ports, all or no
  // protocols offered.
  const skelder::objects::DvPhyAdapterInfo current[] = {
      Adapter(6, 2, 0x8070, 0x1C5B, 0x0101), Adapter(6, 4, 0x8070, 0x1B9D, 0x0430),
      Adapter(6, 2, 0x8070, 0x1F2B, 0x0420), Adapter(6, 1, 0x8170, 0x1C5B, 0x121D),
      Adapter(6, 2, 0x8070, 0x1C5B, 0x1183), Adapter(6, 0, 0x8070, 0x1C5B, 0x0101)};
  for (const std::uint32_t caps : {0x1Fu, 0x0u, 0x9u}) {
    for (const auto& info : current) {
      NUXX_NIC_PART_CFG cfg{};
      cfg.device_caps = caps;
      for (std::uint32_t p = 0; p < cli::kDefCfgMaxPorts; ++p) cfg.port[p].port_flags = (p * 5) & 0x1F;
      const NUXX_NIC_PART_CFG live = cfg;
      const cli::kit::KeyTable<NUXX_NIC_PART_CFG> keys = Self::DefCfgKeysNuxx(info, cfg);
      cli::kit::Overlay(file, keys, cfg);
      Check(cfg.device_caps == caps && cfg.mode_flags == 0, "the file changes no adapter field");
      for (std::uint32_t p = 0; p < cli::kDefCfgMaxPorts; ++p) {
        const std::uint32_t changed = cfg.port[p].port_flags ^ live.port[p].port_flags;
        Check((changed & ~(caps & 0x1E)) == 0, "only offered storage and RDMA protocols change");
        Check(p < info.max_phy_ports || changed == 0, "no port past the adapter's changes");
      }
      cli::kit::ChangeSet changes;
      CheckChanges(Self::UpdateDefCfgFileNuxx(words, info, live, file, changes), changes, keys);
    }
  }
  return 0;
}
