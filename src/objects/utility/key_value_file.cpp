#include "objects/utility/key_value_file.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "objects/base/compare_no_case.h"
#include "platform/host_path.h"
#include "platform/shared_objects.h"

namespace skelder::objects {
namespace {

constexpr std::string_view kWhite = " \t\r\n\v\f";
constexpr int kLineBuffer = 1023;  // lines of up to 1,022 characters

std::string_view SkipWhite(std::string_view text) {
  const std::size_t start = text.find_first_not_of(kWhite);
  return start == std::string_view::npos ? std::string_view{} : text.substr(start);
}

}  // namespace

bool ParseKeyValueLine(std::string_view line, char separator, std::string_view& key, std::string_view& value) {
  line = SkipWhite(line);
  if (line.empty() || line.front() == '#') return false;
  const std::size_t sep = line.find(separator);
  if (sep == std::string_view::npos) return false;
  key = line.substr(0, sep);
  key = key.substr(0, key.find_first_of(kWhite));
  value = SkipWhite(line.substr(sep + 1));
  const std::size_t end = value.find_first_of(" \t\r\n\v\f#");
  if (end != std::string_view::npos) value = value.substr(0, end);
  return true;
}

int read_key_value(const char* path, const char* key, char* value, std::size_t valueSize, char separator) {
  if (path == nullptr || key == nullptr || value == nullptr || valueSize == 0) return -1;
  std::string content;
  if (!platform::ReadTrustedFile(platform::HostPath(path), kMaxKeyValueFileBytes, &content)) return -2;
  return find_key_value(content, key, value, valueSize, separator);
}

int find_key_value(std::string_view content, const char* key, char* value, std::size_t valueSize, char separator) {
  if (key == nullptr || value == nullptr || valueSize == 0) return -1;
  int found = 0;
  ForEachKeyValueLine(content, separator, [&](std::string_view lineKey, std::string_view lineValue) {
    if (CompareNoCase(std::string(lineKey), key) != 0) return true;
    const std::size_t n = lineValue.size() < valueSize - 1 ? lineValue.size() : valueSize - 1;
    if (n > 0) std::memcpy(value, lineValue.data(), n);
    std::memset(value + n, 0, valueSize - n);  // the rest of the buffer, as strncpy pads it
    found = 1;
    return false;
  });
  return found;
}

void ForEachKeyValueLine(std::string_view content, char separator,
                         const std::function<bool(std::string_view key, std::string_view value)>& visit) {
  if (content.size() > kMaxKeyValueFileBytes) content = content.substr(0, kMaxKeyValueFileBytes);
  std::size_t start = 0;
  while (start < content.size()) {
    // A line as a 1,023-byte fgets buffer takes it: up to its line end, at most 1,022 characters
    // (the rest of a longer line comes as the next one), read as a C string.
    std::size_t end = content.find('\n', start);
    end = end == std::string_view::npos ? content.size() : end + 1;
    if (end - start > kLineBuffer - 1) end = start + kLineBuffer - 1;
    std::string_view line = content.substr(start, end - start);
    start = end;
    line = line.substr(0, line.find('\0'));
    std::string_view lineKey;
    std::string_view lineValue;
    if (ParseKeyValueLine(line, separator, lineKey, lineValue) && !visit(lineKey, lineValue)) return;
  }
}

}  // namespace skelder::objects
