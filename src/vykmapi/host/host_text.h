#pragma once
// Reading the host's own text files: the kernel's network tables, the DHCP clients' lease files
// and key/value files. Files are opened by the host-file rule (regular files only, read up to a
// bound) below the host root; a file-name pattern is matched only inside one fixed folder, so
// neither outside text nor the host root ever reaches a pattern.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The host paths of the entries of the host folder `folder` whose names match `name_pattern`
// (fnmatch), in name order; empty when the folder cannot be read.
std::vector<std::string> MatchHostFiles(const char* folder, const char* name_pattern);
// The same over the folder's names as a walk of it read them (ScannedFolder: from the last to the
// first; null when it could not be read), for a reader that holds them across several patterns.
std::vector<std::string> MatchFolderNames(const char* folder, const std::vector<std::string>* names,
                                          const char* name_pattern);

// Calls `line` for each line of the host file (with its line end, when it has one) until it
// answers false. False when the file cannot be opened.
bool ForEachHostLine(const std::string& host_path, const std::function<bool(std::string_view)>& line);

// Calls `line` for each line of `text` (with its line end, when it has one) until it answers
// false.
template <typename Line>
void ForEachTextLine(std::string_view text, Line&& line) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::size_t n = end == std::string_view::npos ? text.size() : end + 1;
    if (!line(text.substr(0, n))) break;
    text.remove_prefix(n);
  }
}

// True when `name` is a plain interface name: letters, digits, '_', '.' and '-', 1 to 64
// characters.
bool IsPlainInterfaceName(const char* name);

// A cursor over one line of text; each read answers false and leaves the cursor where it was
// when the text there is not what it asks for.
class TextCursor {
 public:
  explicit TextCursor(std::string_view text) : text_(text) {}

  bool AtEnd() const { return at_ >= text_.size(); }
  std::string_view Rest() const { return text_.substr(at_); }
  void SkipSpace();
  // The literal text.
  bool Literal(std::string_view word);
  // Exactly `count` pairs of hexadecimal digits.
  bool HexBytes(std::uint8_t* out, std::size_t count);
  // 1 to `digits` hexadecimal digits after optional white space.
  bool Hex(std::size_t digits, std::uint32_t* out);
  // Decimal digits (at least one) whose value is at most `max`, after optional white space.
  bool Decimal(std::uint64_t max, std::uint64_t* out);
  // The text up to (not including) the first character of `stops`, or to the end; at least
  // one character.
  bool Until(std::string_view stops, std::string_view* out);
  // A run of non-white characters (at least one), after optional white space.
  bool Word(std::string_view* out);

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

// `text` without its trailing characters of `set`.
std::string_view TrimRight(std::string_view text, std::string_view set = " \t\r\n\v\f");
