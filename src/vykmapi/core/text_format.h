#pragma once
// Formatting into the records' fixed text fields: cut to fit and always terminated. Names and
// texts of outside origin are longer than some fields; the cut is intended.

#include <cstddef>
#include <cstdint>

void FormatText(char* dst, std::size_t size, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

// The same without the formatter, for the fields every record build fills:
// at most `most` characters of `text` (as "%.*s" gives them).
void CopyText(char* dst, std::size_t size, const char* text, std::size_t most = static_cast<std::size_t>(-1));
// `count` bytes as two upper-case hexadecimal digits each (as "%02X" gives each).
void HexText(char* dst, std::size_t size, const std::uint8_t* bytes, std::size_t count);
// A PCI function's location as "%04x:%02x:%02x.%u" gives it (domain, bus, device, function),
// cut to the field as the formatter cuts it; the length of the whole text (as snprintf answers).
std::size_t PciLocationText(char* dst, std::size_t size, std::uint32_t domain, std::uint32_t bus, std::uint32_t device,
                            std::uint32_t function);
