#include "cli/modes/qinq/vlan_id_pool.h"

#include "cli/cmd_status.h"

namespace skelder::cli {
namespace {

constexpr std::uint32_t kBitmapIds = kVlanBitmapBytes * 8;
// A number that grows past the largest id is kept just above it: every such number is refused.
constexpr std::uint32_t kTooLarge = kMaxVlanId + 1;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// What separates the items of a pool (and a range's ends): ",", "-" and the blank.
bool IsSeparator(char c) { return c == ',' || c == '-' || c == ' '; }
// What ends a range end: "," and the blank.
bool EndsRange(char c) { return c == ',' || c == ' '; }

std::uint32_t WithDigit(std::uint32_t value, char digit) {
  const std::uint32_t next = value * 10 + static_cast<std::uint32_t>(digit - '0');
  return next > kTooLarge ? kTooLarge : next;
}

// The text up to its first NUL byte: a pool text ends there.
std::string_view UpToNul(std::string_view text) { return text.substr(0, text.find('\0')); }

void AppendItem(std::string& text, std::uint32_t id) {
  text += std::to_string(id);
  text += ',';
}

// An open run ends: its "," becomes "-" and the run's last id follows.
void CloseRun(std::string& text, std::uint32_t last) {
  text.back() = '-';
  AppendItem(text, last);
}

}  // namespace

bool VlanIdSet(const VlanBitmap& bitmap, std::uint32_t id) {
  return id < kBitmapIds && (bitmap[id / 8] & (1u << (id % 8))) != 0;
}

void SetVlanId(VlanBitmap& bitmap, std::uint32_t id) {
  if (id < kBitmapIds) bitmap[id / 8] = static_cast<std::uint8_t>(bitmap[id / 8] | (1u << (id % 8)));
}

std::uint32_t AsciiToVlanBmap(VlanBitmap& bitmap, std::string_view text) {
  bitmap.fill(0);
  text = UpToNul(text);
  std::size_t at = 0;
  while (at < text.size()) {
    std::uint32_t start = 0;
    char terminator = text[at];
    if (!IsSeparator(terminator)) {
      std::size_t end = at;
      for (; end < text.size() && !IsSeparator(text[end]); ++end) {
        if (IsDigit(text[end])) start = WithDigit(start, text[end]);
      }
      if (start > kMaxVlanId) return kCmdInvalidParam;
      if (start != 0) SetVlanId(bitmap, start);
      if (end == text.size()) return kCmdSuccess;
      terminator = text[end];
      at = end;
    }
    ++at;  // past the terminator
    if (terminator != '-' || at == text.size() || EndsRange(text[at])) continue;
    std::uint32_t last = 0;
    for (; at < text.size() && !EndsRange(text[at]); ++at) {
      if (!IsDigit(text[at])) return kCmdInvalidParam;
      last = WithDigit(last, text[at]);
    }
    if (last > kMaxVlanId) return kCmdInvalidParam;
    for (std::uint32_t id = start + 1; id <= last; ++id) SetVlanId(bitmap, id);
  }
  return kCmdSuccess;
}

std::string VlanBmapToAscii(const VlanBitmap& bitmap) {
  std::string text;
  std::uint32_t previous = 5000;  // no id follows it
  bool run = false;
  for (std::uint32_t byte = 0; byte < kVlanBitmapBytes; ++byte) {
    if (bitmap[byte] == 0) continue;
    for (std::uint32_t bit = 0; bit < 8; ++bit) {
      if ((bitmap[byte] & (1u << bit)) == 0) continue;
      const std::uint32_t id = byte * 8 + bit;
      if (id == previous + 1) {
        previous = id;
        run = true;
        continue;
      }
      if (run) CloseRun(text, previous);
      AppendItem(text, id);
      previous = id;
      run = false;
    }
  }
  if (run) CloseRun(text, previous);
  return text;
}

std::string VlanPoolText(const VlanBitmap& bitmap) {
  std::string text = VlanBmapToAscii(bitmap);
  if (!text.empty()) text.pop_back();
  return text;
}

std::int32_t GetVlanIdPoolCount(std::string_view text, std::uint16_t vlanId) {
  text = UpToNul(text);
  // Wide enough for any text a command holds; kept below the 32-bit answer's limit.
  std::int64_t count = 0;
  bool found = false;
  auto answer = [&count]() -> std::int32_t { return count > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(count); };
  std::size_t at = 0;
  for (;;) {
    while (at < text.size() && IsSeparator(text[at])) ++at;
    if (at == text.size()) break;
    std::uint32_t value = 0;
    bool digits = false;
    for (; at < text.size() && !IsSeparator(text[at]); ++at) {
      if (!IsDigit(text[at])) continue;
      digits = true;
      value = WithDigit(value, text[at]);
    }
    if (digits && (value == 0 || value > kMaxVlanId)) return kInvalidPoolCount;
    ++count;
    if (value == vlanId) found = true;
    if (at + 1 >= text.size() || text[at] != '-' || EndsRange(text[at + 1])) continue;
    std::uint32_t last = 0;
    for (++at; at < text.size() && !EndsRange(text[at]); ++at) {
      if (!IsDigit(text[at])) return answer();
      last = WithDigit(last, text[at]);
    }
    if (last > kMaxVlanId) return kInvalidPoolCount;
    if (last > value) {
      count += last - value;
      if (vlanId > value && vlanId <= last) found = true;
    }
  }
  if (vlanId != 0 && !found) ++count;
  return answer();
}

}  // namespace skelder::cli
