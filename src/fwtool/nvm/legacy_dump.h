#pragma once
// Small routines of the legacy nvm commands: the hexadecimal dump of nvm show, the boot code's
// SRAM start of nvm upgrade, the CRC of the family's images and the console cursor routines.

#include <cstdint>
#include <span>
#include <string>

namespace skelder::fwtool::nvm {

// The dump text of `bytes` shown at `start`: one line per 16-byte address row, "%08x:" with the
// row address, placeholders for the bytes before `start` on the first row, the bytes in groups
// of four, blanks filling the last row and the bytes as characters.
std::string nvm_hex_dump_text(std::span<const std::uint8_t> bytes, std::uint32_t start);
// Writes that text to the trace (as text, never as a format).
void nvm_hex_dump(const std::uint8_t* bytes, std::uint32_t start, std::uint32_t length);
// The family's byte-order hook of the dump: does nothing.
void nvm_show_swap_hook(void* buffer, std::uint32_t dwords);

// 0x08000000 for boot code before version word 0x01020000, else 0x08000010.
std::uint32_t nvm_bootcode_sram_start(void* interp, std::uint32_t version);

// Updates a reflected CRC-32 (0xEDB88320, no final inversion) over the buffer's whole 32-bit
// words, the most significant byte of each word first (each word byte-reversed first with swap
// set). 0.
int nvm_crc32_update(void* interp, const std::uint8_t* buffer, std::uint32_t count, std::uint32_t swap,
                     std::uint32_t* crc);

// Console cursor and print routines of the interactive editors; the program runs none of them
// and they write to the trace, as every tool print does.
void console_save_cursor();
void console_restore_cursor();
void console_print(const char* text);
void tool_save_cursor();
void tool_restore_cursor();
void tool_print_text(const char* text, std::uint16_t unused);

}  // namespace skelder::fwtool::nvm
