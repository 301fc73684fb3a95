// An iSCSI boot staged file of any content and any command words, as the current family's
// iSCSI boot commands read them: the file laid over a record never fails and changes nothing
// outside the port's block, and each staging update either refuses and adds nothing, or adds only
// keys of the file.
//
// Input: the words (blank-separated) NUL file content.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cmd_status.h"
#include "cli/modes/iscsi_boot_nuxx/iscsi_boot_record.h"
#include "cli/modes/iscsi_boot_nuxx/iscsi_boot_staging.h"
#include "cli/modes/iscsi_boot_nuxx/physical_port_iscsi_boot_cfg_nuxx_cmds_processor.h"
#include "fuzz_input.h"

namespace {

using skelder::fuzz::Check;
namespace cli = skelder::cli;
namespace ib = skelder::cli::iscsi_boot;

constexpr const char* kFile = "/tmp/ISCSIBootCfg_Port_0_1_0_0";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  skelder::fuzz::Pieces pieces(data, size);
  // The port name is always the first word; an input whose first piece is empty or blank leaves it
  // as the only one.
  std::vector<std::string> words = {"Port_0_1_0_0"};
  std::istringstream split(pieces.Next());
  for (std::string word; split >> word;) words.push_back(word);
  skelder::fuzz::WriteHostFile(kFile, pieces.Rest());
  const cli::kit::StagedFile file(kFile);

  NUXX_NIC_PART_CFG parts{};
  parts.func[3].capabilities = 0x4;
  // The count of 0 runs with the same port numbers 0 and 1, so the routines also meet a port that
  // is not below the adapter's count.
  for (std::uint32_t ports : {2u, 0u}) {
    for (std::uint8_t port = 0; port < 2; ++port) {
      cli::ISCSIBootCfgContext context;
      context.at.adapterInfo.nic_type = 6;
      context.at.adapterInfo.max_phy_ports = ports;
      context.at.portNumber = port;
      context.nicPartCfg = parts;
      // The product wraps at 256 (i = 20 gives 260, stored as 4), so neighbouring bytes differ and
      // a stray or shifted write is likely to show.
      for (std::size_t i = 0; i < sizeof context.iscsiCfg.bytes; ++i) {
        context.iscsiCfg.bytes[i] = static_cast<std::uint8_t>(i * 13);
      }
      // Must be copied before the read below, which changes context.iscsiCfg in place; the updates
      // later see the changed record.
      const skelder::objects::DvIscsiBootCfg live = context.iscsiCfg;
      // 7 marks a protocol the read left alone, which the check below accepts beside 0 and 4.
      std::uint32_t protocol = 7;
      cli::PhysicalPortISCSIBootCfgNuxxCmdsProcessor::ReadISCSIBootCfgFile(
          file.Lines(), context.at.adapterInfo, port, context.iscsiCfg, &protocol, parts);
      Check(protocol == 7 || protocol == 0 || protocol == 4, "a boot protocol of the file is none or iSCSI");
      // Port 0's block starts at byte 4 and port 1's one block length later. The two comparisons
      // cover all bytes before and after the block, so for port 1 the first also covers port 0's
      // block. The record must reach at least to the end of the block, or the unsigned length of
      // the second comparison would wrap.
      const std::size_t start = 4 + ib::kBlockBytes * port;
      Check(std::memcmp(live.bytes, context.iscsiCfg.bytes, start) == 0 &&
                std::memcmp(live.bytes + start + ib::kBlockBytes, context.iscsiCfg.bytes + start + ib::kBlockBytes,
                            sizeof live.bytes - start - ib::kBlockBytes) == 0,
            "the file changes the port's block only");

      const auto keys = ib::StagedKeys(port);
      using Update = std::uint32_t (*)(const std::vector<std::string>&, const cli::ISCSIBootCfgContext&,
                                       const cli::kit::StagedFile&, cli::kit::ChangeSet&);
      for (Update update : {&cli::PhysicalPortISCSIBootCfgNuxxCmdsProcessor::UpdateGenParamsInISCSIBootCfgFile,
                            &cli::PhysicalPortISCSIBootCfgNuxxCmdsProcessor::UpdateInitParamsInISCSIBootCfgFile,
                            &cli::PhysicalPortISCSIBootCfgNuxxCmdsProcessor::UpdateTgtParamsInISCSIBootCfgFile}) {
        // A fresh set for each update, so that what one stages cannot count against the next.
        cli::kit::ChangeSet changes;
        const std::uint32_t status = update(words, context, file, changes);
        // Holds one way only: a successful update may also leave the set empty.
        Check(status == cli::kCmdSuccess || changes.empty(), "a refused update adds nothing");
        for (const auto& [key, value] : changes) {
          // Keys are looked up in the table built for this same port; values are not checked here.
          Check(cli::kit::FindKey(keys, key) != nullptr, "an update stages a key of the file");
        }
      }
    }
  }
  return 0;
}
