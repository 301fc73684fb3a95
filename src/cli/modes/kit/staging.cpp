#include "cli/modes/kit/staging.h"

namespace skelder::cli::kit {

std::uint32_t StageChanges(StagedFile& file, const StagingHooks& hooks) {
  if (file.Refused()) return kCmdFileError;
  if (file.Present()) {
    if (hooks.owner != nullptr) TraceLevel(4, "%s: %s file present", hooks.owner, file.Path().c_str());
  } else if (hooks.create) {
    if (const std::uint32_t status = hooks.create(file); status != kCmdSuccess) return status;
    if (hooks.owner != nullptr && hooks.created != nullptr && file.Creating()) {
      TraceLevel(1, "%s: %s %s", hooks.owner, file.Path().c_str(), hooks.created);
    }
  }
  ChangeSet changes;
  if (const std::uint32_t refused = hooks.update(file, changes); refused != kCmdSuccess) {
    if (hooks.refusalCreates && !hooks.refusalCreates(refused)) return refused;
    return file.Refuse(refused);
  }
  if (hooks.check) {
    const std::optional<StagedLines> preview = file.Preview(changes);
    if (!preview) {
      if (hooks.owner != nullptr && hooks.previewRefused != nullptr) {
        TraceLevel(4, "%s: %s", hooks.owner, hooks.previewRefused);
      }
      return file.Refuse(kCmdFileError);
    }
    if (const std::uint32_t refused = hooks.check(*preview, changes); refused != kCmdSuccess) {
      return file.Refuse(refused);
    }
  }
  if (const std::uint32_t status = file.Commit(changes); status != kCmdSuccess) {
    if (hooks.owner != nullptr && hooks.writeFailed) TraceLevel(4, "%s: file ops failed", hooks.owner);
    return status;
  }
  return hooks.readBack ? hooks.readBack(file) : kCmdSuccess;
}

}  // namespace skelder::cli::kit
