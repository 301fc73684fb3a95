// A QinQ staged file of any content and the words of a staging command, for adapters of one to
// four ports in single-function and a multi-function mode: the file laid over a VLAN table
// answers 0 or 6 and never fails otherwise, the whole-file checks answer only their statuses, a
// new file written from the table reads back into the same table, and the port and function
// updates either refuse and add nothing or add only lines of the table's keys that the staged
// file gives back as written (a mode of 0 to 2, an id of 0 to 4094, a priority of 0 to 7, a pool
// the typed-pool rule takes as it stands).
//
// Input: adapter selector byte (ports 1 to 4 by its low two bits, multi-function mode by bit 2),
// up to eight words (each ended by NUL), an empty piece, then the file content.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "cli/cmd_status.h"
#include "cli/file_ops.h"
#include "cli/modes/kit/decimal_word.h"
#include "cli/modes/qinq/adapter_qinq_cmds_processor.h"
#include "cli/modes/qinq/qinq_checks.h"
#include "cli/modes/qinq/qinq_staged_file.h"
#include "fuzz_input.h"

namespace {

using skelder::fuzz::Check;
namespace cli = skelder::cli;
namespace qinq = skelder::cli::qinq;
using Self = cli::AdapterQinQCmdsProcessor;

constexpr const char* kFile = "/tmp/QinQ_Adapter_0_7_0";

bool OneOf(std::uint32_t status, std::initializer_list<std::uint32_t> statuses) {
  for (std::uint32_t s : statuses) {
    if (s == status) return true;
  }
  return false;
}

bool NumberAtMost(const std::string& text, std::uint64_t limit) {
  std::uint64_t value = 0;
  return cli::kit::ReadDecimalWord(text, limit, value) && std::to_string(value) == text;
}

// A change of an update: a key of the table, a line the file gives back, a value of its kind.
void CheckChanges(const cli::kit::ChangeSet& changes, const cli::kit::KeyTable<VLAN_TABLE>& keys) {
  for (const auto& [key, value] : changes) {
    Check(cli::kit::FindKey(keys, key) != nullptr, "a change is a key of the table");
    Check(qinq::kStagedFields.Holds(key, value), "a change is a line the file gives back");
    if (key.find("_VLAN_Mode") != std::string::npos) {
      Check(NumberAtMost(value, 2), "a mode of 0 to 2");
    } else if (key.find("_VLAN_ID") != std::string::npos) {
      Check(NumberAtMost(value, 4094), "an id of 0 to 4094");
    } else if (key.find("_VLAN_Priority") != std::string::npos) {
      Check(NumberAtMost(value, 7), "a priority of 0 to 7");
    } else if (key.find("_VLAN_Pool") != std::string::npos) {
      const std::optional<std::string> typed = qinq::TypedPool(value);
      Check(typed && *typed == value, "a pool the typed-pool rule takes as it stands");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto ports = static_cast<std::uint8_t>((data[0] & 3) + 1);
  const std::uint32_t partitionFlags = (data[0] & 4) != 0 ? 1 : 0;
  skelder::fuzz::Pieces pieces(data + 1, size - 1);
  std::vector<std::string> words{"Adapter_0_7_0"};
  for (std::string word = pieces.Next(); !word.empty() && words.size() < 9; word = pieces.Next()) {
    words.push_back(word);
  }
  skelder::fuzz::WriteHostFile(kFile, pieces.Rest());
  const cli::kit::StagedFile file(kFile, qinq::kStagedFields);
  const cli::kit::StagedLines& lines = file.Lines();
  const cli::kit::KeyTable<VLAN_TABLE> keys = qinq::QinQKeys(ports);

  VLAN_TABLE table{};
  const std::uint32_t read = qinq::ReadQinQFile(lines, ports, table);
  Check(OneOf(read, {cli::kCmdSuccess, cli::kCmdInvalidParam}), "a file reads, or its pool is refused");
  Check(OneOf(qinq::ValidateVlanIdPool(lines, ports, partitionFlags),
              {cli::kCmdSuccess, cli::kCmdFileError, cli::kCmdInvalidParam, qinq::kTooManyVlanIds}),
        "the pool check's statuses");
  Check(OneOf(qinq::ValidateVlanModeSettings(lines, ports, partitionFlags),
              {cli::kCmdSuccess, cli::kCmdFileError, qinq::kQinQWithoutVlanId, cli::kCmdInvalidParam,
               qinq::kTooManyVlanIds, qinq::kFilteringWithoutVlanIds}),
        "the mode check's statuses");
  if (read == cli::kCmdSuccess) {
    // A new file from the table reads back into the same table (a pool no line holds is left
    // out and keeps the table's).
    const cli::kit::ChangeSet created = cli::kit::CreatedEntries(keys, table, qinq::kStagedFields);
    std::string content;
    for (const auto& [key, value] : created) content += key + "=" + value + "\n";
    VLAN_TABLE again = table;
    Check(qinq::ReadQinQFile(cli::kit::StagedLines(content, qinq::kStagedFields), ports, again) == cli::kCmdSuccess,
          "a new file's pools read back");
    Check(std::memcmp(&again, &table, sizeof table) == 0, "a new file reads back into its table");
  }

  cli::kit::ChangeSet changes;
  if (Self::UpdatePortQinQFile(words, ports, partitionFlags, lines, changes) != cli::kCmdSuccess) {
    Check(changes.empty(), "a refused port update adds nothing");
  }
  CheckChanges(changes, keys);
  changes.clear();
  if (Self::UpdateFuncQinQFile(words, ports, partitionFlags, lines, changes, qinq::UnstagedPools(table)) !=
      cli::kCmdSuccess) {
    Check(changes.empty(), "a refused function update adds nothing");
  }
  CheckChanges(changes, keys);
  return 0;
}
