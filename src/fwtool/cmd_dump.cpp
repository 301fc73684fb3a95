// "_dump [-SWITCH] FILE": the whole NVRAM, or the image of one switch (a text file for the
// modules list, HW_SET.TXT and the VPD; else the image as an upgrade takes it), into a new file.
// "_prg OFFSET FILE": the file's bytes written into the NVRAM at the offset (a dump restored).

#include "fwtool/nvm/current_directory.h"
#include "fwtool/nvm/image_manager.h"
#include "fwtool/nvm/image_table.h"
#include "fwtool/nvm/nvm_access.h"
#include "fwtool/nvm/upg_printf.h"
#include "fwtool/text_images.h"
#include "fwtool/tool_words.h"

namespace skelder::fwtool {
namespace {

using nvm::UpgPrintf;

std::uint32_t ReadNvram(std::uint32_t offset, std::uint32_t length, std::vector<std::uint8_t>* bytes) {
  bytes->assign(length, 0);
  return nvm::common_nvm_read(offset, bytes->data(), length, 0) == 0 ? kToolOk : kToolNvramReadError;
}

std::uint32_t DumpWhole(ToolCall& call, const std::string& path) {
  const std::uint32_t size = call.context.nvram_size;
  if (size == 0) {
    UpgPrintf("The NVRAM size is not known.\n");
    return kToolNvramSizeError;
  }
  std::vector<std::uint8_t> bytes;
  if (std::uint32_t s = ReadNvram(0, size, &bytes)) return s;
  return WriteNewToolFile(path, bytes);
}

// The stored image of the switch's row as the NVRAM holds it (the 10G family's CRC word included).
std::uint32_t StoredImage(ToolCall& call, const nvm::ImageRow& row, std::vector<std::uint8_t>* stored) {
  if (call.context.nic_type == kNicTenGig) return nvm::ReadStoredImage(row.type, stored);
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
  if (std::uint32_t s = nvm::FindCurrentImage(row.type, &offset, &length)) return s;
  if (length > kMaxToolFile) return kToolFileTooBig;
  return ReadNvram(offset, length, stored);
}

std::uint32_t DumpImage(ToolCall& call, const ImageWords& w) {
  const nvm::ImageRow* row = nvm::ImageAt(call.context.nic_type, nvm::FindImageByOption(call.context.nic_type, w.option));
  if (row == nullptr) {
    UpgPrintf("The image switch %s is not known for this device.\n", w.option.c_str());
    return kToolParameterError;
  }
  std::vector<std::uint8_t> stored;
  if (std::uint32_t s = StoredImage(call, *row, &stored)) {
    if (s == kToolNoDirectory) UpgPrintf("No %s image in the NVRAM.\n", row->name);
    return s;
  }
  const TextForm form = TextFormOf(w.option);
  if (form != TextForm::kNone) {
    // The current family keeps a text file's image as its converter built it.
    if (call.context.nic_type == kNicCurrent) SwapNumberFields(form, stored);
    return TextFromImage(form, w.path, std::move(stored));
  }
  // The image as an upgrade takes it: without the 10G family's CRC word.
  if (call.context.nic_type == kNicTenGig && stored.size() >= 4) stored.resize(stored.size() - 4);
  return WriteNewToolFile(w.path, stored);
}

}  // namespace

std::uint32_t CmdDump(ToolCall& call) {
  ImageWords w;
  if (!ParseImageWords(call, false, &w) || w.force || w.no_reset) return ParamError(call, "_dump [-SWITCH] FILE");
  const std::uint32_t nic = call.context.nic_type;
  if (nic != kNicGigabit && nic != kNicTenGig && nic != kNicCurrent) return NotApplicable(call);
  if (w.option.empty()) return DumpWhole(call, w.path);
  if (nic == kNicGigabit) {
    UpgPrintf("Dumping one image of this device is not supported yet.\n");
    return kToolUnsupportedFeature;
  }
  return DumpImage(call, w);
}

std::uint32_t CmdProgram(ToolCall& call) {
  std::uint64_t offset = 0;
  if (call.count() != 3 || !ParseNumber(call.words[1], &offset) || offset % 4 != 0) {
    return ParamError(call, "_prg OFFSET FILE");
  }
  const std::uint32_t nic = call.context.nic_type;
  if (nic != kNicGigabit && nic != kNicTenGig) return NotApplicable(call);
  std::vector<std::uint8_t> bytes;
  if (std::uint32_t s = ReadToolFile(call.words[2], &bytes)) return s;
  const std::uint32_t size = call.context.nvram_size;
  if (size == 0) return kToolNvramSizeError;
  if (offset + bytes.size() > size) {
    UpgPrintf("%zu bytes at 0x%llx do not fit the NVRAM of %u bytes.\n", bytes.size(),
              static_cast<unsigned long long>(offset), size);
    return kToolFileSizeError;
  }
  const auto at = static_cast<std::uint32_t>(offset);
  const auto count = static_cast<std::uint32_t>(bytes.size());
  if (nvm::common_nvm_write(at, bytes.data(), count, 0) != 0) return kToolNvramWriteError;
  std::vector<std::uint8_t> back;
  if (ReadNvram(at, count, &back) != kToolOk || back != bytes) {
    UpgPrintf("The NVRAM does not read back what was written at 0x%x.\n", at);
    return kToolNvramProgramError;
  }
  UpgPrintf("%u bytes programmed at 0x%x.\n", count, at);
  return kToolOk;
}

}  // namespace skelder::fwtool
