#include "fwtool/nvm/legacy_dump.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

#include "fwtool/nvm/upg_printf.h"
#include "runtime/byte_order.h"
#include "runtime/crc32_table.h"

namespace skelder::fwtool::nvm {

namespace {

constexpr std::uint32_t kRow = 16;
// UpgPrintf cuts its text; the dump goes out in whole lines below that size.
constexpr std::size_t kTracePiece = 4096;

void AppendHexByte(std::string& out, std::uint32_t address, std::uint8_t byte) {
  if (address % 4 == 0) out += ' ';
  char text[4];
  std::snprintf(text, sizeof text, "%02x ", byte);
  out += text;
}

}  // namespace

std::string nvm_hex_dump_text(std::span<const std::uint8_t> bytes, std::uint32_t start) {
  std::string out;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::uint32_t address = start + static_cast<std::uint32_t>(i);
    const std::uint32_t row = address & ~(kRow - 1);
    const std::uint32_t skipped = i == 0 ? address - row : 0;
    const std::size_t shown = std::min<std::size_t>(kRow - skipped, bytes.size() - i);
    char head[16];
    std::snprintf(head, sizeof head, "%08x:", row);
    out += head;
    for (std::uint32_t k = 0; k < skipped; ++k) {
      out += " ..";
      if (k % 4 == 3) out += ' ';
    }
    for (std::size_t k = 0; k < shown; ++k) AppendHexByte(out, address + static_cast<std::uint32_t>(k), bytes[i + k]);
    if (i + shown == bytes.size()) {
      for (std::size_t k = shown; k < kRow; ++k) {
        out += "   ";
        if (k % 4 == 0) out += ' ';
      }
    }
    out += ' ';
    out.append(skipped, ' ');
    for (std::size_t k = 0; k < shown; ++k) {
      const unsigned char c = bytes[i + k];
      out += std::isprint(c) != 0 ? static_cast<char>(c) : '.';
    }
    out += '\n';
    i += shown;
  }
  return out;
}

void nvm_hex_dump(const std::uint8_t* bytes, std::uint32_t start, std::uint32_t length) {
  if (bytes == nullptr || length == 0) return;
  const std::string text = nvm_hex_dump_text({bytes, length}, start);
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = std::min(text.size(), from + kTracePiece);
    const std::size_t line_end = text.rfind('\n', end - 1);
    if (end < text.size() && line_end != std::string::npos && line_end >= from) end = line_end + 1;
    UpgPrintf("%s", text.substr(from, end - from).c_str());
    from = end;
  }
  std::fflush(stdout);
}

void nvm_show_swap_hook(void*, std::uint32_t) {}

std::uint32_t nvm_bootcode_sram_start(void*, std::uint32_t version) {
  return version < 0x01020000 ? 0x08000000 : 0x08000010;
}

int nvm_crc32_update(void*, const std::uint8_t* buffer, std::uint32_t count, std::uint32_t swap,
                     std::uint32_t* crc) {
  if (buffer == nullptr || crc == nullptr) return 0;
  std::uint32_t value = *crc;
  for (std::uint32_t w = 0; w + 4 <= count; w += 4) {
    // The word as the buffer holds it in host order; with swap set its bytes are reversed first.
    std::uint32_t word = runtime::Le32(buffer + w);
    if (swap != 0) word = __builtin_bswap32(word);
    for (int shift = 24; shift >= 0; shift -= 8) {
      value = runtime::Crc32Step(value, static_cast<std::uint8_t>(word >> shift));
    }
  }
  *crc = value;
  return 0;
}

void console_save_cursor() { UpgPrintf("%s", "\x1b[s"); }
void console_restore_cursor() { UpgPrintf("%s", "\x1b[u"); }
void console_print(const char* text) {
  if (text != nullptr) UpgPrintf("%s", text);
}
void tool_save_cursor() { console_save_cursor(); }
void tool_restore_cursor() { console_restore_cursor(); }
void tool_print_text(const char* text, std::uint16_t) { console_print(text); }

}  // namespace skelder::fwtool::nvm
