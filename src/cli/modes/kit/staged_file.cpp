#include "cli/modes/kit/staged_file.h"

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <utility>

#include "cli/cmd_status.h"
#include "objects/base/compare_no_case.h"
#include "objects/utility/key_value_file.h"
#include "runtime/trace.h"

namespace skelder::cli::kit {

StagedLines::StagedLines(std::string content) : mContent(std::move(content)) {
  objects::ForEachKeyValueLine(mContent, '=', [this](std::string_view key, std::string_view value) {
    std::string lower(key);
    // An empty value may have no place in the content at all.
    const std::size_t at = value.empty() ? 0 : static_cast<std::size_t>(value.data() - mContent.data());
    mFirst.try_emplace(std::move(objects::MakeLower(lower)), at, value.size());
    return true;
  });
}

std::optional<std::string> StagedLines::Value(const std::string& key, std::size_t limit) const {
  if (limit > kStagedLineValueLimit) limit = kStagedLineValueLimit;
  // The key as the reader takes it: a C string, its letters compared in lower case.
  std::string lower(key.c_str());
  const auto found = mFirst.find(objects::MakeLower(lower));
  if (found == mFirst.end()) return std::nullopt;
  const auto [at, length] = found->second;
  return mContent.substr(at, std::min(length, limit));
}

StagedFile::StagedFile(std::string path) : mPath(std::move(path)) {
  std::string content;
  const int error = FileOps::ReadStagedFile(mPath, content);
  mPresent = error == 0 || error == EFBIG;
  mRefused = error == EFBIG;
  if (error == 0) mLines = StagedLines(std::move(content));
  TraceLevel(4, "StagedFile: %s %s", mPath.c_str(),
             mRefused ? "file longer than its reader takes" : mPresent ? "file present" : "file not present");
}

void StagedFile::Create(ChangeSet entries) {
  mCreated = std::move(entries);
  mCreating = true;
  std::string content;
  for (const auto& [key, value] : mCreated) content += key + "=" + value + "\n";
  mLines = StagedLines(std::move(content));
}

std::optional<std::string> StagedFile::Value(const std::string& key) const { return mLines.Value(key); }

std::optional<std::string> StagedFile::Value(const std::string& key, std::size_t limit) const {
  return mLines.Value(key, limit);
}

std::optional<StagedLines> StagedFile::Preview(const ChangeSet& changes) const {
  if (mRefused) return std::nullopt;
  std::string content = mLines.Content();
  if (!FileOps::ContentWithChanges(content, changes)) return std::nullopt;
  return StagedLines(std::move(content));
}

std::uint32_t StagedFile::Commit(const ChangeSet& changes) {
  if (mRefused) return kCmdFileError;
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
      mLines = StagedLines();
    }
    return status;
  }
  mLines = StagedLines(std::move(written));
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
    mLines = StagedLines();
  }
  return status;
}

}  // namespace skelder::cli::kit
