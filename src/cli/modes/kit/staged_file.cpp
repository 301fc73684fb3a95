#include "cli/modes/kit/staged_file.h"

#include <utility>

#include "cli/cmd_status.h"
#include "objects/key_value_file.h"
#include "platform/host_path.h"
#include "platform/shared_objects.h"
#include "runtime/trace.h"

namespace skelder::cli::kit {

StagedFile::StagedFile(std::string path) : mPath(std::move(path)) {
  mPresent = platform::ReadTrustedFile(platform::HostPath(mPath), objects::kMaxKeyValueFileBytes, &mContent);
  if (!mPresent) mContent.clear();
  TraceLevel(4, "StagedFile: %s %s", mPath.c_str(), mPresent ? "file present" : "file not present");
}

void StagedFile::Create(ChangeSet entries) {
  mCreated = std::move(entries);
  mCreating = true;
  mContent.clear();
  for (const auto& [key, value] : mCreated) mContent += key + "=" + value + "\n";
}

std::optional<std::string> StagedFile::Value(const std::string& key) const {
  char value[kStagedValueLimit + 1];
  if (objects::find_key_value(mContent, key.c_str(), value, sizeof value, '=') != 1) return std::nullopt;
  return std::string(value);
}

std::uint32_t StagedFile::Commit(const ChangeSet& changes) {
  std::string written;
  std::uint32_t status = kCmdSuccess;
  if (mCreating) {
    status = FileOps::WriteKeyValueFile(mPath, mCreated, changes, &written);
  } else if (!changes.empty()) {
    status = FileOps::UpdateKeyValuesInFile(mPath, changes, &written);
  } else {
    return kCmdSuccess;
  }
  if (status != kCmdSuccess) {
    TraceLevel(4, "StagedFile: writing %s failed", mPath.c_str());
    if (mCreating) {
      // Nothing was created: the command goes on as without a file.
      mCreating = false;
      mCreated.clear();
      mContent.clear();
    }
    return status;
  }
  mContent = std::move(written);
  mPresent = true;
  mCreating = false;
  mCreated.clear();
  return kCmdSuccess;
}

std::uint32_t StagedFile::Refuse(std::uint32_t status) {
  const std::uint32_t written = Commit();
  return written != kCmdSuccess ? written : status;
}

std::uint32_t StagedFile::Remove() {
  const std::uint32_t status = FileOps::RemoveFile(mPath);
  if (status == kCmdSuccess) {
    mPresent = false;
    mContent.clear();
  }
  return status;
}

}  // namespace skelder::cli::kit
