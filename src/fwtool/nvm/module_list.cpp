#include "fwtool/nvm/module_list.h"

#include <array>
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

constexpr std::size_t kMaxLineLength = 1023;
constexpr const char* kImageFailure = "Parsing modules image failed !";

constexpr const char* kTextHeader =
    "##################################################\n"
    "#           APPROVED SFP+ MODULES LIST           #\n"
    "##################################################\n"
    "# Revision for future enhancements. Currently, only revision 1 is supported\n"
    "revision = 1\n"
    "# Each Comment line starts with \"#\" \n"
    "# Enter the following 3 required fields separated by coma \",\" \n"
    "# 1) Vendor Name [module eeprom Address A0h; 0x14h-0x23h]\n"
    "# 2) OUI: 3 hex single bytes (dual nibble) numbers in xx-xx-xx format; [module eeprom Address A0h; 0x25h-0x27h]\n"
    "# 3) Vendor Part Number [module eeprom Address A0h; 0x28h-0x37h]\n"
    "#\n"
    "# It is possible to replace a parameter with \"*\" to indicate any value is\n"
    "# acceptable\n"
    "#\n"
    "#examples:\n"
    "# Full description:\n"
    "#JDSU, 00-01-9c, PLRXPLSCS4321N\n"
    "# The same without explicitly stating the OUI:\n"
    "#JDSU, *, PLRXPLSCS4321N\n"
    "# All JDSU modules are acceptable:\n"
    "#JDSU, *, *\n";

struct ModuleRecord {
  std::uint32_t flags = 0;
  std::string name;
  std::array<std::uint8_t, 3> oui{};
  std::string part_number;
};

bool IsAny(std::string_view field) { return !field.empty() && field[0] == '*'; }

// One or two hexadecimal digits.
std::optional<std::uint8_t> ReadOuiByte(std::string_view digits) {
  if (digits.empty() || digits.size() > 2) return std::nullopt;
  unsigned value = 0;
  for (const char c : digits) {
    if (std::isxdigit(static_cast<unsigned char>(c)) == 0) return std::nullopt;
    value = value * 16 + static_cast<unsigned>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
  }
  return static_cast<std::uint8_t>(value);
}

// "xx-xx-xx", each of one or two hexadecimal digits.
bool ReadOui(std::string_view text, std::array<std::uint8_t, 3>& oui) {
  for (std::size_t i = 0; i < oui.size(); ++i) {
    const std::size_t dash = i + 1 < oui.size() ? text.find('-') : text.size();
    if (dash == std::string_view::npos) return false;
    const std::optional<std::uint8_t> byte = ReadOuiByte(text.substr(0, dash));
    if (!byte) return false;
    oui[i] = *byte;
    text.remove_prefix(dash == text.size() ? dash : dash + 1);
  }
  return true;
}

void ReportIncorrectFormat(const std::string& line) {
  ReportError("Module file incorrect format: in line [%s]\n", line.c_str());
  ReportError("Module file incorrect format: should include vendor_name, vendor_oui(xx-xx-xx) , part_number\n");
}

// A module line into a record; false after its report.
bool ParseModuleLine(const std::string& line, ModuleRecord& record) {
  FieldCutter cutter(line);
  std::string_view nameField;
  std::string_view ouiField;
  std::string_view partField;
  const bool complete = cutter.Next(",", nameField) && cutter.Next(",", ouiField) && cutter.Next(", \t\r\n", partField);
  const std::string name = trim_copy(nameField, static_cast<std::uint32_t>(nameField.size()));
  const std::string oui = trim_copy(ouiField, static_cast<std::uint32_t>(ouiField.size()));
  const std::string part = trim_copy(partField, static_cast<std::uint32_t>(partField.size()));
  if (!complete || name.empty() || oui.empty() || part.empty()) {
    ReportIncorrectFormat(line);
    return false;
  }
  if (name.size() > kModuleTextFieldSize) {
    ReportError("Module file error: vendor_name string length is longer than %d\n", static_cast<int>(kModuleTextFieldSize));
    return false;
  }
  if (part.size() > kModuleTextFieldSize) {
    ReportError("Module file error: vendor_pn string length is longer than %d\n", static_cast<int>(kModuleTextFieldSize));
    return false;
  }
  if (!IsAny(oui) && !ReadOui(oui, record.oui)) {
    ReportError("Module file error: vendor_oui incorrect format. Should be XX-XX-XX (in hex)\n");
    return false;
  }
  record.flags = (IsAny(name) ? 0 : kModuleFlagName) | (IsAny(oui) ? 0 : kModuleFlagOui) |
                 (IsAny(part) ? 0 : kModuleFlagPartNumber);
  record.name = IsAny(name) ? "*" : name;
  record.part_number = IsAny(part) ? "*" : part;
  return true;
}

void PutPadded(std::vector<std::uint8_t>& image, const std::string& text) {
  std::string field = text;
  field.resize(kModuleTextFieldSize, ' ');
  image.insert(image.end(), field.begin(), field.end());
}

// A 16-byte text field of an image: up to its first NUL, without trailing blanks but keeping
// its first character.
std::string FieldText(std::span<const std::uint8_t> field) {
  std::string text(field.begin(), field.end());
  text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
  const std::size_t last = text.find_last_not_of(' ');
  text.resize(last == std::string::npos ? std::min<std::size_t>(text.size(), 1) : last + 1);
  return text;
}

// The vendor name as its dump line starts: a name that begins with "#" gets a blank before it, so
// that the line is read back as a module and not as a comment.
std::string NameText(std::span<const std::uint8_t> field) {
  std::string text = FieldText(field);
  return !text.empty() && text[0] == '#' ? " " + text : text;
}

}  // namespace

std::vector<std::uint8_t> module_list_text_to_image(const char* path, std::uint32_t* size) {
  if (size != nullptr) *size = 0;
  const Stream file = OpenInputStream(path);
  if (!file) return {};

  std::uint32_t revision = 0;
  bool revisionSeen = false;
  std::vector<ModuleRecord> records;
  LineReader lines(file.get());
  std::string line;
  while (lines.Next(kMaxLineLength, line)) {
    if (line.empty() || line[0] == '#') continue;
    const bool hasEquals = line.find('=') != std::string::npos;
    if (!hasEquals && line.find(',') == std::string::npos) continue;
    if (hasEquals && line.find("revision") != std::string::npos) {
      if (ReadRevisionNumber(line) != kModuleListRevision) {
        ReportError("Module file revision is not supported\n");
        return {};
      }
      revision = kModuleListRevision;
      revisionSeen = true;
      continue;
    }
    if (!revisionSeen) continue;
    if (records.size() == kModuleListMaxModules) {
      ReportError("Module file exceeded number of supported modules\n");
      return {};
    }
    ModuleRecord record;
    if (!ParseModuleLine(line, record)) return {};
    records.push_back(record);
  }

  std::vector<std::uint8_t> image;
  image.reserve(kRecordImageHeaderSize + kModuleRecordSize * records.size());
  PutHostU32(image, revision);
  PutHostU32(image, static_cast<std::uint32_t>(records.size()));
  for (const ModuleRecord& record : records) {
    PutHostU32(image, record.flags);
    PutPadded(image, record.name);
    image.insert(image.end(), record.oui.begin(), record.oui.end());
    image.push_back(0);
    PutPadded(image, record.part_number);
  }
  if (size != nullptr) *size = static_cast<std::uint32_t>(image.size());
  return image;
}

int module_list_image_to_text(const char* path, std::span<const std::uint8_t> image) {
  runtime::ByteReader reader(image);
  std::uint32_t revision = 0;
  std::uint32_t count = 0;
  if (!ReadRecordImageHeader(reader, kModuleRecordSize, kImageFailure, "modules", revision, count)) return 1;
  const FileHandle file(OpenEmptyOutputFile(path, "Parsing modules image failed ! output file allready exists\n"));
  if (!file.ok()) return 1;

  std::string text = kTextHeader;
  UpgPrintf("info: modules image revision = %d\n", static_cast<int>(revision));
  UpgPrintf("info: module image includes %d modules \n", static_cast<int>(count));
  for (std::uint32_t i = 0; i < count; ++i) {
    std::span<const std::uint8_t> name;
    std::span<const std::uint8_t> oui;
    std::span<const std::uint8_t> part;
    reader.Skip(4);
    reader.Bytes(kModuleTextFieldSize, name);
    reader.Bytes(4, oui);
    reader.Bytes(kModuleTextFieldSize, part);
    if (oui[0] == 0 && oui[1] == 0 && oui[2] == 0) {
      text += Format("%s , * , %s\n", NameText(name).c_str(), FieldText(part).c_str());
    } else {
      text += Format("%s , %02x-%02x-%02x , %s\n", NameText(name).c_str(), oui[0], oui[1], oui[2],
                     FieldText(part).c_str());
    }
  }
  if (!platform::WriteAll(file.fd(), text)) return 1;
  UpgPrintf("Module image was parsed succesfully into %s\n", path);
  return 0;
}

}  // namespace skelder::fwtool::nvm
