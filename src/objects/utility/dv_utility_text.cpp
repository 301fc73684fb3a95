#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "objects/utility/dv_utility.h"

namespace skelder::objects {
namespace {

// The value part of ValueAfter*: s without its comment, cut after the separator found by
// `find` (npos: nothing follows), line ends dropped, trimmed.
template <class Find>
void TakeValueAfter(std::string& s, std::size_t separatorLength, Find find) {
  const std::size_t comment = s.rfind('#');
  if (comment != std::string::npos) s.erase(comment);
  const std::size_t at = find(s);
  s = at == std::string::npos ? std::string() : s.substr(at + separatorLength);
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n')) s.pop_back();
  DvUtility::Trim(s);
}

// strtoull base 0 of the whole text; false for an empty text, junk or a value beyond `max`.
bool WholeNumber(const char* text, std::uint64_t max, std::uint64_t* out) {
  if (text == nullptr || *text == '\0') return false;
  char* end = nullptr;
  errno = 0;
  const unsigned long long value = std::strtoull(text, &end, 0);
  if (errno != 0 || end == text || *end != '\0' || value > max) return false;
  *out = value;
  return true;
}

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

char* CopyLine(char** cursor, char* dst, std::size_t dstSize, bool keepEnd) {
  if (cursor == nullptr || *cursor == nullptr || dst == nullptr || dstSize == 0 || **cursor == '\0') return nullptr;
  const char* line = *cursor;
  std::size_t length = std::strcspn(line, "\r\n");
  std::size_t ends = length;
  while (IsLineEnd(line[ends])) ++ends;
  const std::size_t kept = keepEnd ? ends : length;
  const std::size_t copied = kept < dstSize - 1 ? kept : dstSize - 1;
  std::memcpy(dst, line, copied);
  dst[copied] = '\0';
  *cursor += ends;
  return dst;
}

}  // namespace

void DvUtility::Trim(std::string& s) {
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) {
    s.clear();
    return;
  }
  s.erase(s.find_last_not_of(' ') + 1);
  s.erase(0, first);
}

int DvUtility::ValueAfterFirst(std::string& s, char sep) {
  if (s.empty() || s.find(sep) == std::string::npos) return 0;
  TakeValueAfter(s, 1, [sep](const std::string& t) { return t.find(sep); });
  return 1;
}

int DvUtility::ValueAfterLast(std::string& s, char sep) {
  if (s.empty() || s.find(sep) == std::string::npos) return 0;
  TakeValueAfter(s, 1, [sep](const std::string& t) { return t.rfind(sep); });
  return 1;
}

int DvUtility::ValueAfterText(std::string& s, const char* text) {
  if (text == nullptr || s.empty() || s.find(text) == std::string::npos) return 0;
  TakeValueAfter(s, std::strlen(text), [text](const std::string& t) { return t.rfind(text); });
  return 1;
}

int DvUtility::GetPortalIPAndPort(const std::string& s, std::string& first, std::uint16_t& second) {
  const std::size_t comma = s.find(',');
  if (comma == std::string::npos) return 0;
  first = s.substr(0, comma);
  const std::string port = s.substr(comma + 1, s.find(',', comma + 1) - (comma + 1));
  second = static_cast<std::uint16_t>(std::strtol(port.c_str(), nullptr, 10));
  return 1;
}

void DvUtility::Substr(std::string& out, const std::string& s, std::size_t pos, std::size_t count) {
  out = pos <= s.size() ? s.substr(pos, count) : std::string();
}

int DvUtility::ParseU32(const char* text, std::uint32_t* out) {
  std::uint64_t value = 0;
  if (out == nullptr || !WholeNumber(text, 0xFFFFFFFFu, &value)) return 0;
  *out = static_cast<std::uint32_t>(value);
  return 1;
}

int DvUtility::ParseMac(const char* text, std::uint8_t mac[6]) {
  std::uint64_t value = 0;
  if (mac == nullptr || !WholeNumber(text, 0xFFFFFFFFFFFFull, &value)) return 0;
  for (int i = 5; i >= 0; --i) {
    mac[i] = static_cast<std::uint8_t>(value & 0xFF);
    value >>= 8;
  }
  return 1;
}

double DvUtility::Round(double x) { return std::round(x); }

void DvUtility::LinkLocalFromMac(const std::uint8_t mac[6], std::string& out) {
  char text[40];
  std::snprintf(text, sizeof text, "fe80::%02X%02X:%02Xff:fe%02X:%02X%02X", mac[0] ^ 0x02u, mac[1], mac[2], mac[3],
                mac[4], mac[5]);
  out = text;
}

char* DvUtility::NextLine(char** cursor, char* dst, std::size_t dstSize) { return CopyLine(cursor, dst, dstSize, false); }

char* DvUtility::NextLineKeepEnd(char** cursor, char* dst, std::size_t dstSize) {
  return CopyLine(cursor, dst, dstSize, true);
}

bool DvUtility::ParseHctl(const char* text, DvHctl& addr) {
  if (text == nullptr) return false;
  DvHctl parsed;
  std::uint32_t* const parts[] = {&parsed.host, &parsed.channel, &parsed.target};
  const char* at = text;
  for (std::uint32_t* part : parts) {
    if (std::sscanf(at, "%u", part) != 1) return false;
    at = std::strchr(at, ':');
    if (at == nullptr) return false;
    ++at;
  }
  unsigned long long lun = 0;
  if (std::sscanf(at, "%llu", &lun) != 1) return false;
  parsed.lun = lun;
  addr = parsed;
  return true;
}

}  // namespace skelder::objects
