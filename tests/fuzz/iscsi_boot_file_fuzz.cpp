// An iSCSI boot staged file of any content and any option words, as the iscsibootcfg mode's
// routines read them: the file laid over a block changes only the bytes its keys name (never the
// layout word, the check word, a terminator byte or the bytes no field holds); a block created
// into a file reads back as itself; and an editor either stages its options or refuses and
// leaves the file as it was.
//
// Input: the words (blank-separated) NUL file content.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cmd_status.h"
#include "cli/modes/iscsi_boot/physical_port_iscsi_boot_cfg_cmds_processor.h"
#include "cli/modes/kit/staged_file.h"
#include "fuzz_input.h"

namespace {

using skelder::fuzz::Check;
namespace cli = skelder::cli;
using Mode = cli::PhysicalPortISCSIBootCfgCmdsProcessor;
using Block = skelder::objects::DvTenGigIscsiBootBlock;

constexpr const char* kFile = "/tmp/ISCSIBootCfg_Port_0_1_0_0";
constexpr const char* kCreated = "/tmp/ISCSIBootCfg_Port_0_1_0_1";

// Bytes no key of the file names: the layout word, the runs between fields, the terminator
// bytes and the check word.
bool Untouched(std::size_t at) {
  const auto in = [&](std::size_t from, std::size_t to) { return at >= from && at <= to; };
  if (in(0, 3) || at == 40 || in(43, 127) || in(136, 167) || at == 376 || at == 505 || in(522, 703) ||
      in(1856, 2047)) {
    return true;
  }
  for (std::size_t t : {std::size_t{704}, std::size_t{1280}}) {
    if (at == t + 150 || at == t + 167 || in(t + 296, t + 575)) return true;
  }
  return false;
}

Block Sample(std::uint8_t fill) {
  Block b;
  std::memset(b.bytes, fill, sizeof b.bytes);
  return b;
}

std::string Content(const char* path) { return cli::kit::StagedFile(path).Lines().Content(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  skelder::fuzz::Pieces pieces(data, size);
  std::vector<std::string> words = {"Port_0_1_0_0"};
  std::istringstream split(pieces.Next());
  for (std::string word; split >> word;) words.push_back(word);
  skelder::fuzz::WriteHostFile(kFile, pieces.Rest());

  for (const Block& start : {Sample(0), Sample(0xA5), Sample(0xFF)}) {
    Block read = start;
    Check(Mode::ReadISCSIBootCfgFile(kFile, &read) == cli::kCmdSuccess, "a read never fails");
    for (std::size_t i = 0; i < sizeof read.bytes; ++i) {
      if (Untouched(i)) Check(read.bytes[i] == start.bytes[i], "a read keeps the bytes no key names");
    }
    // What a block writes, it reads back (a one-time disabled boot with bit 3 clear); a text the
    // file cannot give back whole is not written at all.
    skelder::fuzz::RemoveHostTree(kCreated);
    if (Mode::CreateISCSIBootCfgFile(kCreated, read) == cli::kCmdSuccess) {
      Block expected = read;
      if ((expected.bytes[5] & 0x2) != 0) expected.bytes[4] &= 0xF7;
      Block again = read;
      Check(Mode::ReadISCSIBootCfgFile(kCreated, &again) == cli::kCmdSuccess, "a read never fails");
      Check(std::memcmp(again.bytes, expected.bytes, sizeof again.bytes) == 0, "a created file reads back whole");
    } else {
      Check(Content(kCreated).empty(), "a failed creation leaves no file");
    }
  }

  using Editor = std::uint32_t (*)(std::vector<std::string>&);
  for (Editor editor : {&Mode::UpdateMPIOParamsInISCSIBootCfgFile, &Mode::UpdateGenParamsInISCSIBootCfgFile,
                        &Mode::UpdateInitParamsInISCSIBootCfgFile, &Mode::UpdateTgtParamsInISCSIBootCfgFile}) {
    const std::string before = Content(kFile);
    const std::vector<std::string> typed = words;
    const std::uint32_t status = editor(words);
    Check(words == typed, "the words stay as typed");
    Check(status == cli::kCmdSuccess || status == cli::kCmdParamError || status == cli::kCmdHelpRequested ||
              status == cli::kCmdInvalidParam || status == cli::kCmdFileError || status == cli::kCmdValueTooLarge,
          "an editor's status");
    if (status != cli::kCmdSuccess) Check(Content(kFile) == before, "a refused edit leaves the file as it was");
  }
  return 0;
}
