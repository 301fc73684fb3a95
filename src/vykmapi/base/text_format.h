#pragma once
// Formatting into the records' fixed text fields: cut to fit and always terminated. Names and
// texts of outside origin are longer than some fields; the cut is intended.

#include <cstddef>
#include <cstdint>
#include <string_view>

void FormatText(char* dst, std::size_t size, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

// The same without the formatter, for the fields every record build fills:
// at most `most` characters of `text` (as "%.*s" gives them).
void CopyText(char* dst, std::size_t size, const char* text, std::size_t most = static_cast<std::size_t>(-1));
// `count` bytes as two upper-case hexadecimal digits each (as "%02X" gives each).
void HexText(char* dst, std::size_t size, const std::uint8_t* bytes, std::size_t count);
// A field's text made piece by piece without the formatter: cut to the field and terminated as
// snprintf cuts it (nothing is written to a field of size 0); length() is the whole text's
// length, as snprintf answers it.
class FieldText {
 public:
  FieldText(char* dst, std::size_t size);
  FieldText& Text(std::string_view text);                // as "%s"
  FieldText& Hex(std::uint32_t value, int width = 0);    // as "%0<width>x" (up to 16)
  FieldText& Decimal(std::uint32_t value);               // as "%u"
  std::size_t length() const { return length_; }

 private:
  void Put(const char* text, std::size_t n);
  char* dst_;
  std::size_t size_;
  std::size_t length_ = 0;
};

// A PCI function's location as "%04x:%02x:%02x.%u" gives it (domain, bus, device, function),
// cut to the field as the formatter cuts it; the length of the whole text (as snprintf answers).
std::size_t PciLocationText(char* dst, std::size_t size, std::uint32_t domain, std::uint32_t bus, std::uint32_t device,
                            std::uint32_t function);
