#include "vykmapi/host/host_text.h"

#include <fnmatch.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/host_path.h"
#include "platform/shared_objects.h"
#include "platform/sys.h"
#include "vykmapi/host/scanned_files.h"

std::vector<std::string> MatchHostFiles(const char* folder, const char* name_pattern) {
  // Within a scan pass the folder is read once for every interface that asks (and its names are
  // looked at where they are kept, not copied).
  const ScannedNames names = ScannedFolder(folder);
  return MatchFolderNames(folder, names.get(), name_pattern);
}

std::vector<std::string> MatchFolderNames(const char* folder, const std::vector<std::string>* names,
                                          const char* name_pattern) {
  std::vector<std::string> matched;
  if (names == nullptr) return matched;
  for (auto it = names->rbegin(); it != names->rend(); ++it) {
    if (::fnmatch(name_pattern, it->c_str(), FNM_PERIOD) == 0) matched.push_back(std::string(folder) + "/" + *it);
  }
  return matched;
}

bool ForEachHostLine(const std::string& host_path, const std::function<bool(std::string_view)>& line) {
  // Within a scan pass the file is read once for every interface that asks; its text is walked
  // where the pass keeps it, not copied.
  const ScannedText content = ScannedHostText(host_path, skelder::platform::kHostFileLimit);
  if (content == nullptr) return false;
  ForEachTextLine(*content, line);
  return true;
}

namespace {

// The bytes of a plain interface name: ASCII letters and digits (what isalnum takes in the C
// locale, the program's only one), '_', '.' and '-'.
constexpr std::array<bool, 256> PlainNameBytes() {
  std::array<bool, 256> plain{};
  for (int c = '0'; c <= '9'; ++c) plain[c] = true;
  for (int c = 'a'; c <= 'z'; ++c) plain[c] = plain[c - 'a' + 'A'] = true;
  plain['_'] = plain['.'] = plain['-'] = true;
  return plain;
}
constexpr std::array<bool, 256> kPlainNameByte = PlainNameBytes();

}  // namespace

bool IsPlainInterfaceName(const char* name) {
  if (name == nullptr) return false;
  // Every interface of a list is asked about: one look-up a byte up to the end or the 65th.
  std::size_t length = 0;
  for (; length <= 64 && name[length] != '\0'; ++length) {
    if (!kPlainNameByte[static_cast<unsigned char>(name[length])]) return false;
  }
  return length != 0 && length <= 64;
}

std::string_view TrimRight(std::string_view text, std::string_view set) {
  const std::size_t end = text.find_last_not_of(set);
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

}  // namespace

void TextCursor::SkipSpace() {
  while (at_ < text_.size() && IsSpace(text_[at_])) ++at_;
}

bool TextCursor::Literal(std::string_view word) {
  if (text_.substr(at_, word.size()) != word) return false;
  at_ += word.size();
  return true;
}

bool TextCursor::HexBytes(std::uint8_t* out, std::size_t count) {
  if (text_.size() - at_ < 2 * count) return false;
  for (std::size_t i = 0; i < count; ++i) {
    const int high = HexDigit(text_[at_ + 2 * i]);
    const int low = HexDigit(text_[at_ + 2 * i + 1]);
    if (high < 0 || low < 0) return false;
  }
  for (std::size_t i = 0; i < count; ++i) {
    out[i] = static_cast<std::uint8_t>(HexDigit(text_[at_ + 2 * i]) << 4 | HexDigit(text_[at_ + 2 * i + 1]));
  }
  at_ += 2 * count;
  return true;
}

bool TextCursor::Hex(std::size_t digits, std::uint32_t* out) {
  std::size_t at = at_;
  while (at < text_.size() && IsSpace(text_[at])) ++at;
  std::uint32_t value = 0;
  std::size_t n = 0;
  for (; n < digits && at + n < text_.size() && HexDigit(text_[at + n]) >= 0; ++n) {
    value = value << 4 | static_cast<std::uint32_t>(HexDigit(text_[at + n]));
  }
  if (n == 0) return false;
  at_ = at + n;
  *out = value;
  return true;
}

bool TextCursor::Decimal(std::uint64_t max, std::uint64_t* out) {
  std::size_t at = at_;
  while (at < text_.size() && IsSpace(text_[at])) ++at;
  std::uint64_t value = 0;
  std::size_t n = 0;
  for (; at + n < text_.size() && text_[at + n] >= '0' && text_[at + n] <= '9'; ++n) {
    const std::uint64_t digit = static_cast<std::uint64_t>(text_[at + n] - '0');
    if (value > (max - digit) / 10) return false;
    value = value * 10 + digit;
  }
  if (n == 0) return false;
  at_ = at + n;
  *out = value;
  return true;
}

bool TextCursor::Until(std::string_view stops, std::string_view* out) {
  std::size_t end = text_.find_first_of(stops, at_);
  if (end == std::string_view::npos) end = text_.size();
  if (end == at_) return false;
  *out = text_.substr(at_, end - at_);
  at_ = end;
  return true;
}

bool TextCursor::Word(std::string_view* out) {
  std::size_t at = at_;
  while (at < text_.size() && IsSpace(text_[at])) ++at;
  std::size_t end = at;
  while (end < text_.size() && !IsSpace(text_[end])) ++end;
  if (end == at) return false;
  *out = text_.substr(at, end - at);
  at_ = end;
  return true;
}
