#include "objects/utility/key_value_writers.h"

#include <strings.h>

#include <string_view>
#include <vector>

#include "objects/utility/key_value_file.h"
#include "platform/host_path.h"
#include "platform/shared_objects.h"
#include "runtime/trace.h"

namespace skelder::objects {
namespace {

constexpr std::string_view kWhite = " \t\r\n\v\f";
constexpr int kWritten = 0;
constexpr int kFailed = 1;
constexpr int kKeyAbsent = 6;

bool AddsLines(const std::string& text) { return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos; }

// The whole file; false when it cannot be read or is longer than a key=value file may be.
bool ReadWhole(const std::string& path, std::string* content) {
  return platform::ReadTrustedFile(platform::HostPath(path), kMaxKeyValueFileBytes + 1, content) &&
         content->size() <= kMaxKeyValueFileBytes;
}

bool Rewrite(const std::string& path, const std::string& content) {
  return platform::ReplaceTrustedFile(platform::HostPath(path), content);
}

// The lines of the text, each with its line feed (the last one may have none).
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::size_t length = end == std::string_view::npos ? text.size() : end + 1;
    lines.push_back(text.substr(0, length));
    text.remove_prefix(length);
  }
  return lines;
}

bool IsBlank(std::string_view line) { return line.find_first_not_of(kWhite) == std::string_view::npos; }

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kWhite);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kWhite) - first + 1);
}

struct WriterLine {
  bool hasKey = false;
  bool commented = false;
  std::string_view key;
};

WriterLine ParseWriterLine(std::string_view line, char separator) {
  WriterLine parsed;
  const std::size_t start = line.find_first_not_of(kWhite);
  if (start == std::string_view::npos) return parsed;
  parsed.commented = line[start] == '#';
  const std::size_t body = line.find_first_not_of(" \t\r\n\v\f#", start);
  if (body == std::string_view::npos) return parsed;
  const std::string_view rest = line.substr(body);
  const std::size_t sep = rest.rfind(separator);
  if (sep == std::string_view::npos) return parsed;
  parsed.hasKey = true;
  parsed.key = Trimmed(rest.substr(0, sep));
  return parsed;
}

bool SameKey(std::string_view lineKey, const std::string& key) {
  return lineKey.size() == key.size() && (key.empty() || ::strncasecmp(lineKey.data(), key.data(), key.size()) == 0);
}

}  // namespace

int insert_key_value(const char* path, const char* marker, const KeyValue& kv) {
  if (path == nullptr || marker == nullptr || kv.first.empty() || kv.second.empty()) return kFailed;
  if (AddsLines(kv.first) || AddsLines(kv.second)) return kFailed;
  std::string content;
  if (!ReadWhole(path, &content)) {
    TraceLevel(kTraceDebug, "insert_key_value: Error Opening File.\n");
    return kFailed;
  }
  std::string result;
  bool afterMarker = false;
  bool inserted = false;
  for (std::string_view line : Lines(content)) {
    if (afterMarker && !inserted && IsBlank(line)) {
      result += kv.first + " = " + kv.second + "\n";
      inserted = true;
    }
    if (line.find(marker) != std::string_view::npos) afterMarker = true;
    result += line;
  }
  if (!inserted) return kFailed;
  return Rewrite(path, result) ? kWritten : kFailed;
}

int write_key_value(const std::string& path, const KeyValue& kv, char separator, bool spaced, bool appendIfMissing) {
  if (AddsLines(kv.first) || AddsLines(kv.second)) return kFailed;
  std::string content;
  if (!ReadWhole(path, &content)) {
    TraceLevel(kTraceDebug, "write_key_value: Error Opening File.\n");
    return kFailed;
  }
  const std::string separatorText = spaced ? std::string(" ") + separator + " " : std::string(1, separator);
  const std::string newLine = kv.first + separatorText + kv.second + "\n";
  const std::vector<std::string_view> lines = Lines(content);
  std::vector<WriterLine> parsed;
  for (std::string_view line : lines) parsed.push_back(ParseWriterLine(line, separator));
  const auto matches = [&](std::size_t i) { return parsed[i].hasKey && SameKey(parsed[i].key, kv.first); };
  std::string result;
  bool written = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!written && matches(i)) {
      bool laterHasKey = false;
      for (std::size_t j = i + 1; j < lines.size() && !laterHasKey; ++j) laterHasKey = matches(j);
      if (!parsed[i].commented) {
        result += newLine;
        written = true;
        continue;
      }
      if (!laterHasKey) {
        result += newLine;
        written = true;
      }
    }
    result += lines[i];
  }
  if (!written && appendIfMissing) {
    if (!result.empty() && result.back() != '\n') result += '\n';
    result += newLine;
    written = true;
  }
  if (!written) return kKeyAbsent;
  return Rewrite(path, result) ? kWritten : kFailed;
}

}  // namespace skelder::objects
