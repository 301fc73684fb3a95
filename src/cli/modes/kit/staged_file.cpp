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

std::size_t ValueFields::Of(std::string_view key) const {
  return mLineKey != nullptr && mLineKey(key) ? kMaxStagedLine : kStagedValueLimit;
}

bool ValueFields::Holds(const std::string& key, const std::string& value) const {
  return FileOps::HoldsLine(key, value) && value.size() <= Of(key);
}

bool ValueFields::Fit(const ChangeSet& entries) const {
  return std::ranges::all_of(entries, [this](const auto& entry) { return entry.second.size() <= Of(entry.first); });
}

namespace {

// The content holds no more than the reader takes and no line longer than it takes whole.
bool LinesWhole(std::string_view content) {
  if (content.size() > objects::kMaxKeyValueFileBytes) return false;
  for (std::size_t start = 0; start < content.size();) {
    std::size_t end = content.find('\n', start);
    if (end == std::string_view::npos) end = content.size();
    if (end - start > kMaxStagedLine) return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

StagedLines::StagedLines(std::string content, const ValueFields& fields)
    : mContent(std::move(content)), mWhole(LinesWhole(mContent)) {
  if (mWhole) {
    objects::ForEachKeyValueLine(mContent, '=', [&](std::string_view key, std::string_view value) {
      if (value.size() > fields.Of(key)) {
        mWhole = false;
        return false;
      }
      std::string lower(key);
      // An empty value may have no place in the content at all.
      const std::size_t at = value.empty() ? 0 : static_cast<std::size_t>(value.data() - mContent.data());
      mFirst.try_emplace(std::move(objects::MakeLower(lower)), at, value.size());
      return true;
    });
  }
  // Nothing of lines read cut is taken.
  if (!mWhole) mFirst.clear();
}

std::optional<std::string> StagedLines::Value(const std::string& key) const {
  // The key as the reader takes it: a C string, its letters compared in lower case.
  std::string lower(key.c_str());
  const auto found = mFirst.find(objects::MakeLower(lower));
  if (found == mFirst.end()) return std::nullopt;
  const auto [at, length] = found->second;
  return mContent.substr(at, length);
}

StagedFile::StagedFile(std::string path, const ValueFields& fields) : mPath(std::move(path)), mFields(fields) {
  std::string content;
  const int error = FileOps::ReadStagedFile(mPath, content);
  mPresent = error == 0 || error == EFBIG;
  mRefused = error == EFBIG;
  const char* state = mRefused ? "file longer than its reader takes" : mPresent ? "file present" : "file not present";
  if (error == 0) {
    StagedLines lines(std::move(content), mFields);
    if (lines.Whole()) {
      mLines = std::move(lines);
    } else {
      mRefused = true;
      state = "file with a line or value longer than its reader takes";
    }
  }
  TraceLevel(4, "StagedFile: %s %s", mPath.c_str(), state);
}

void StagedFile::Create(ChangeSet entries) {
  mCreated = std::move(entries);
  mCreating = true;
  std::string content;
  for (const auto& [key, value] : mCreated) content += key + "=" + value + "\n";
  mLines = StagedLines(std::move(content), mFields);
}

std::optional<StagedLines> StagedFile::Preview(const ChangeSet& changes) const {
  if (mRefused || !mFields.Fit(mCreated) || !mFields.Fit(changes)) return std::nullopt;
  std::string content = mLines.Content();
  if (!FileOps::ContentWithChanges(content, changes)) return std::nullopt;
  return StagedLines(std::move(content), mFields);
}

std::uint32_t StagedFile::Commit(const ChangeSet& changes) {
  if (mRefused) return kCmdFileError;
  std::string written;
  std::uint32_t status = kCmdSuccess;
  if (!mFields.Fit(mCreated) || !mFields.Fit(changes)) {
    // The reader would take such a value cut, and refuse the file.
    TraceLevel(4, "StagedFile: a value longer than its field is not written to %s", mPath.c_str());
    status = kCmdFileError;
  } else if (mCreating) {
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
  mLines = StagedLines(std::move(written), mFields);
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
