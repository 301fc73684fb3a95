// An FCoE boot staged file of any content laid over the records of both families, and any word
// typed for each option: the file changes only the bytes of the fields its keys name (the section
// of the port read, and the boot protocol); a typed word an option accepts stages a text that
// reads back to the same field.
//
// Input: port index (one byte, 0 to 3) typed word NUL file content.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "cli/modes/fcoe_boot/physical_port_fcoe_boot_cfg_cmds_processor.h"
#include "cli/modes/fcoe_boot/physical_port_fcoe_boot_cfg_nuxx_cmds_processor.h"
#include "fuzz_input.h"

namespace {

using skelder::fuzz::Check;
namespace kit = skelder::cli::kit;
namespace fcoe_boot = skelder::cli::fcoe_boot;

constexpr const char* kFile = "/tmp/FCoEBootCfg_Port_0_1_0_0";

template <class Record>
void TypedWordsReadBack(const kit::KeyTable<Record>& keys, const kit::OptionTable& options, const Record& record,
                        const std::string& word) {
  for (const kit::OptionRow& row : options) {
    const auto text = kit::OptionText(row, keys, record, word);
    if (!text || row.converter == nullptr || text->empty()) continue;
    const kit::KeyRow<Record>* key = kit::FindKey(keys, row.key);
    Check(key != nullptr, "every option names a key of the file");
    Record staged = record;
    Check(key->converter->Read(*text, key->field(staged)), "a staged text is read back");
    Check(key->converter->Text(key->field(staged)) == *text, "a staged text reads back as itself");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const auto port = static_cast<std::uint8_t>(data[0] % 4);
  skelder::fuzz::Pieces pieces(data + 1, size - 1);
  const std::string word = pieces.Next();
  skelder::fuzz::WriteHostFile(kFile, pieces.Rest());
  const kit::StagedFile file(kFile);

  skelder::objects::DvTenGigFcoeBootBlock block;
  for (std::size_t i = 0; i < sizeof block.bytes; ++i) block.bytes[i] = static_cast<std::uint8_t>(i * 13);
  const skelder::objects::DvTenGigFcoeBootBlock before = block;
  kit::Overlay(file, fcoe_boot::TenGigKeys(), block);
  for (std::size_t i = 0; i < sizeof block.bytes; ++i) {
    const bool named = (i >= 4 && i < 11) || (i >= 768 && i < 896 && (i - 768) % 16 < 12);
    if (!named) Check(block.bytes[i] == before.bytes[i], "bytes no key names are kept");
  }
  TypedWordsReadBack(fcoe_boot::TenGigKeys(), fcoe_boot::TenGigFamily::GeneralOptions(), before, word);
  TypedWordsReadBack(fcoe_boot::TenGigKeys(), fcoe_boot::TenGigFamily::TargetOptions(port), before, word);

  fcoe_boot::NuxxBootSettings settings;
  for (std::size_t i = 0; i < sizeof settings.record.bytes; ++i) {
    settings.record.bytes[i] = static_cast<std::uint8_t>(i * 7);
  }
  const fcoe_boot::NuxxBootSettings original = settings;
  const kit::KeyTable<fcoe_boot::NuxxBootSettings> keys = fcoe_boot::NuxxKeys(port);
  kit::Overlay(file, keys, settings);
  const std::size_t first = 4 + 2048 * static_cast<std::size_t>(port);
  for (std::size_t i = 0; i < sizeof settings.record.bytes; ++i) {
    const std::size_t at = i - first;
    const bool named = i >= first && (at == 40 || at == 41 || (at >= 164 && at < 166) ||
                                      (at >= 292 && at < 292 + 1024 && (at - 292) % 128 < 16));
    if (!named) Check(settings.record.bytes[i] == original.record.bytes[i], "bytes no key names are kept");
  }
  TypedWordsReadBack(keys, fcoe_boot::NuxxFamily::GeneralOptions(), original, word);
  TypedWordsReadBack(keys, fcoe_boot::NuxxFamily::TargetOptions(port), original, word);
  return 0;
}
