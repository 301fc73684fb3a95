#include "fwtool/nvm/hw_set.h"

#include <cctype>
#include <optional>
#include <string>
#include <string_view>

#include "fwtool/nvm/record_image.h"
#include "fwtool/nvm/text_lines.h"
#include "fwtool/nvm/tool_text.h"
#include "fwtool/nvm/upg_printf.h"
#include "platform/shared_objects.h"

namespace skelder::fwtool::nvm {
namespace {

constexpr std::size_t kMaxLineLength = 511;
constexpr const char* kImageFailure = "Parsing HW_SET image failed !";

struct NamedCode {
  const char* name;
  std::uint32_t code;
};

constexpr NamedCode kRegisterTypes[] = {{"GRC", 1}, {"PHY", 2}, {"PCI", 4}};
constexpr NamedCode kOperations[] = {{"R", 1}, {"W", 2}, {"RMW_SET", 3}, {"RMW_CLR", 4}};

template <std::size_t N>
std::optional<std::uint32_t> CodeOf(const NamedCode (&table)[N], std::string_view name) {
  for (const NamedCode& row : table) {
    if (name == row.name) return row.code;
  }
  return std::nullopt;
}

template <std::size_t N>
const char* NameOf(const NamedCode (&table)[N], std::uint32_t code) {
  for (const NamedCode& row : table) {
    if (code == row.code) return row.name;
  }
  return nullptr;
}

// Each line 75 characters wide.
constexpr const char* kTextHeader =
    "###########################################################################\n"
    "#                                                                          \n"
    "#  Example HW_SET text file                                                \n"
    "#                                                                          \n"
    "#                                                                          \n"
    "#  Notes:                                                                  \n"
    "#                                                                          \n"
    "#  1. Each Comment line starts with either # or ;                          \n"
    "#                                                                          \n"
    "#  2. Each line includes:                                                  \n"
    "#     Register type, Bank no., PF no., Address, Data, Reset type, Operation\n"
    "#                                                                          \n"
    "#  3. Register types allowed: GRC, PHY, PCI                                \n"
    "#                                                                          \n"
    "#  4. Reset types: 0x1-POR, 0x2-HARD, 0x4-CORE, 0x8-MCP RESET              \n"
    "#     Image supports combined types, e.g. 0xC for CORE and MCP RESET       \n"
    "#                                                                          \n"
    "#  5. Operations allowed: R-read, W-write, RMW_SET-read, modify write set, \n"
    "#                         RMW_CLR-read, modify write clear                 \n"
    "###########################################################################\n"
    "\n";

struct Setting {
  std::uint32_t register_type = 0;
  std::uint32_t bank = 0;
  std::uint32_t pf = 0;
  std::uint32_t operation = 0;
  std::uint32_t address = 0;
  std::uint32_t data = 0;
  std::uint32_t reset_type = 0;
};

// Digits of one base, the whole field, within 32 bits.
std::optional<std::uint32_t> ReadDigits(std::string_view digits, unsigned base) {
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : digits) {
    const bool ok = base == 10 ? std::isdigit(static_cast<unsigned char>(c)) != 0
                               : std::isxdigit(static_cast<unsigned char>(c)) != 0;
    if (!ok) return std::nullopt;
    value = value * base + static_cast<std::uint64_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    if (value > 0xFFFFFFFF) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

// "0X" and hexadecimal digits (the field is upper-cased).
std::optional<std::uint32_t> ReadHex(std::string_view field) {
  if (field.substr(0, 2) != "0X") return std::nullopt;
  return ReadDigits(field.substr(2), 16);
}

bool BeginsWithDigit(std::string_view field) { return !field.empty() && std::isdigit(static_cast<unsigned char>(field[0])) != 0; }

// One upper-cased setting line into a record; false after the field's own report, if any.
bool ParseSetting(const std::string& upper, Setting& setting) {
  FieldCutter cutter(upper);
  std::string fields[7];
  for (std::size_t i = 0; i < 7; ++i) {
    std::string_view field;
    if (!cutter.Next(i < 6 ? "," : ", \t\r\n", field)) return false;
    fields[i] = trim_copy_hw_set(field, static_cast<std::uint32_t>(field.size()));
    if (fields[i].empty()) return false;
    switch (i) {
      case 0: {
        const std::optional<std::uint32_t> type = CodeOf(kRegisterTypes, fields[0]);
        if (!type) {
          ReportError("Parsing HW_SET.TXT file failed! reg_type %s is not allowed\n", fields[0].c_str());
          return false;
        }
        setting.register_type = *type;
        break;
      }
      case 1: {
        if (!BeginsWithDigit(fields[1])) {
          ReportError("Parsing HW_SET.TXT file failed! bank_no is not a number\n");
          return false;
        }
        const std::optional<std::uint32_t> bank = ReadDigits(fields[1], 10);
        if (!bank) return false;
        setting.bank = *bank;
        break;
      }
      case 2: {
        if (!BeginsWithDigit(fields[2])) {
          ReportError("Parsing HW_SET.TXT file failed! PF is not a number\n");
          return false;
        }
        const std::optional<std::uint32_t> pf = ReadDigits(fields[2], 10);
        if (!pf) return false;
        if (*pf > kHwSetMaxPf) {
          ReportError("Parsing HW_SET.TXT file failed! PF number %d is not allowed\n", static_cast<int>(*pf));
          return false;
        }
        setting.pf = *pf;
        break;
      }
      case 3:
      case 4: {
        const std::optional<std::uint32_t> value = ReadHex(fields[i]);
        if (!value) return false;
        (i == 3 ? setting.address : setting.data) = *value;
        break;
      }
      case 5: {
        const std::optional<std::uint32_t> reset = ReadHex(fields[5]);
        if (!reset) return false;
        if (*reset > kHwSetMaxResetType) {
          ReportError("Parsing HW_SET.TXT file failed! Reset type 0x%x is not allowed\n", *reset);
          return false;
        }
        setting.reset_type = *reset;
        break;
      }
      default: {
        const std::optional<std::uint32_t> operation = CodeOf(kOperations, fields[6]);
        if (!operation) {
          ReportError("Parsing HW_SET.TXT file failed! operation %s is not allowed\n", fields[6].c_str());
          return false;
        }
        setting.operation = *operation;
        break;
      }
    }
  }
  return true;
}

}  // namespace

std::vector<std::uint8_t> hw_set_text_to_image(const char* path, std::uint32_t* size) {
  if (size != nullptr) *size = 0;
  const Stream file = OpenInputStream(path);
  if (!file) return {};

  std::vector<Setting> settings;
  LineReader lines(file.get());
  std::string line;
  while (lines.Next(kMaxLineLength, line)) {
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    if (line.find_first_of("=,") == std::string::npos) continue;
    if (settings.size() == kHwSetMaxSettings) {
      ReportError("Parsing HW_SET.TXT file failed! more than %d settings\n", static_cast<int>(kHwSetMaxSettings));
      return {};
    }
    std::string upper = line;
    ToUpper(upper);
    Setting setting;
    if (!ParseSetting(upper, setting)) {
      ReportError("HW_SET file incorrect format: in line [%s]\n", line.c_str());
      return {};
    }
    settings.push_back(setting);
  }

  std::vector<std::uint8_t> image;
  image.reserve(kRecordImageHeaderSize + kHwSetRecordSize * settings.size());
  PutHostU32(image, kHwSetFormatVersion);
  PutHostU32(image, static_cast<std::uint32_t>(settings.size()));
  for (const Setting& s : settings) {
    for (const std::uint32_t word : {s.register_type, s.bank, s.pf, s.operation, s.address, s.data, s.reset_type}) {
      PutHostU32(image, word);
    }
  }
  if (size != nullptr) *size = static_cast<std::uint32_t>(image.size());
  return image;
}

int hw_set_image_to_text(const char* path, std::span<const std::uint8_t> image) {
  runtime::ByteReader reader(image);
  std::uint32_t version = 0;
  std::uint32_t count = 0;
  if (!ReadRecordImageHeader(reader, kHwSetRecordSize, kImageFailure, "settings", version, count)) return 1;
  const FileHandle file(OpenEmptyOutputFile(path, "Parsing HW_SET image failed ! output file allready exists\n"));
  if (!file.ok()) return 1;

  std::string text = kTextHeader;
  int result = 0;
  for (std::uint32_t i = 0; i < count && result == 0; ++i) {
    Setting s;
    for (std::uint32_t* word : {&s.register_type, &s.bank, &s.pf, &s.operation, &s.address, &s.data, &s.reset_type}) {
      reader.U32Be(*word);
    }
    const char* type = NameOf(kRegisterTypes, s.register_type);
    const char* operation = NameOf(kOperations, s.operation);
    if (type == nullptr) {
      ReportError("Reading HW_SET image failed! reg_type 0x%x is not allowed\n", s.register_type);
      result = 1;
    } else if (operation == nullptr) {
      ReportError("Reading HW_SET image failed! operation 0x%x is not allowed\n", s.operation);
      result = 1;
    } else {
      text += Format("%s, %d, %d, 0x%x, 0x%x, 0x%x, %s\n", type, static_cast<int>(s.bank), static_cast<int>(s.pf),
                     s.address, s.data, s.reset_type, operation);
    }
  }
  if (!platform::WriteAll(file.fd(), text)) return 1;
  if (result == 0) UpgPrintf("HW_SET image was parsed succesfully into %s\n", path);
  return result;
}

}  // namespace skelder::fwtool::nvm
