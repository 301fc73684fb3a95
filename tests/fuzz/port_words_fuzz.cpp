// The port commands' readers of typed words: the port identifier and the boot agent options on
// any words, for each adapter kind. A parsed identifier keeps its keyword inside the word and at
// most 15 characters; the option parser answers one of its statuses and sets the Vantix request
// only with a taken link speed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/cmd_status.h"
#include "cli/modes/port/physical_port_cmds_processor.h"
#include "cli/modes/port/physical_port_zot_boot_cfg_cmds_processor.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace skelder;
  fuzz::Pieces pieces(data, size);
  const std::string head = pieces.Next();
  std::vector<std::string> words;
  for (std::string word = pieces.Next(); !word.empty() && words.size() < 64; word = pieces.Next()) {
    words.push_back(word);
  }
  const cli::PortIdentifier id = cli::ParsePortIdentifier(words.empty() ? std::string() : words[0]);
  fuzz::Check(id.keyword.size() <= 15, "the keyword is at most 15 characters");
  fuzz::Check(words.empty() || words[0].compare(0, id.keyword.size(), id.keyword) == 0,
              "the keyword starts the word");

  const std::uint8_t selector = head.empty() ? 0 : static_cast<std::uint8_t>(head[0]);
  objects::DvPhyAdapterInfo adapter;
  adapter.nic_type = 4 + selector % 3;
  adapter.speed_cap_mask = selector;
  objects::DvPhyPortInfo port;
  port.vantix_capability = selector & 0x10 ? 1 : 0;
  port.one_gig_only = selector & 0x20 ? 1 : 0;
  port.details_word_a = static_cast<std::uint32_t>(selector) << 8;
  objects::DvFunctionInfo function;
  function.uSupportedFlag = selector & 0x40 ? 0x2000 : 0;
  objects::DvBootCfgInfo cfg;
  bool linkSpeedSet = false, vantixRequested = false;
  const std::uint32_t s = cli::PhysicalPortZOTBootCfgCmdsProcessor::SetZOTBootCfgInfoStruct(
      words, adapter, port, function, cfg, linkSpeedSet, vantixRequested, (selector & 0x80) != 0);
  fuzz::Check(s == cli::kCmdSuccess || s == cli::kCmdParamError || s == cli::kCmdFeatureNotSupported ||
                  s == cli::kCmdReadOnly,
              "a status of the option parser");
  fuzz::Check(!vantixRequested || linkSpeedSet, "a Vantix request is a taken link speed");
  fuzz::Check(cfg.OptionROM <= 1 && cfg.VLANMode <= 1 && cfg.PrebootWakeOnLAN <= 1 && cfg.BannerEnabled <= 1,
              "switches stay 0 or 1");
  return 0;
}
