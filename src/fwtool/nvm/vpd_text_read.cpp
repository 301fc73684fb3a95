// Reading VPD text files into VPD images.

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <optional>

#include "fwtool/nvm/text_lines.h"
#include "fwtool/nvm/tool_text.h"
#include "fwtool/nvm/vpd.h"
#include "fwtool/nvm/vpd_text_file.h"
#include "platform/shared_objects.h"

namespace skelder::fwtool::nvm {
namespace {

constexpr std::size_t kMaxLineLength = 1023;
constexpr std::uint32_t kVpdTextRevision = 1;
constexpr std::uint32_t kRevisionWordSize = 4;

enum class Region { kNone, kReadOnly, kWritable };

// What the caller puts in place of the file's data.
struct Overrides {
  const char* serial;
  const char* replacement_value;
  const char* replacement_keyword;
};

class VpdTextReader {
 public:
  explicit VpdTextReader(Overrides overrides) : overrides_(overrides), info_(std::make_unique<vpd_image_info>()) {}

  // Reads every line; false after the report of the first bad one.
  bool ReadLines(LineReader& lines);
  // The end-of-file steps and the build.
  std::vector<std::uint8_t> Build(std::uint32_t* size, std::uint32_t sizeForm);

 private:
  bool ReadLine(const std::string& line);
  bool ReadRegionTitle(const std::string& upper);
  bool ReadFieldLine(const std::string& line);
  bool AddEntry(const std::string& tag, std::string_view text, const std::vector<std::uint8_t>* bytes);
  bool AddTextEntry(const std::string& tag, std::string_view text);

  Overrides overrides_;
  std::unique_ptr<vpd_image_info> info_;
  std::uint32_t revision_ = 0;
  Region region_ = Region::kNone;
  std::uint32_t running_ = 0;
  std::uint32_t declared_ = 0;
  bool productName_ = false;
  bool serialLineSeen_ = false;
};

bool IsGiven(const char* text) { return text != nullptr; }

bool ReportDataTooLong(std::size_t limit) {
  ReportError("VPD file parsing error: field data string length is longer than %d\n", static_cast<int>(limit));
  return false;
}

// Up to two hexadecimal digits.
std::optional<std::uint8_t> ReadHexByte(std::string_view digits) {
  if (digits.empty() || digits.size() > 2) return std::nullopt;
  unsigned value = 0;
  for (const char c : digits) {
    if (std::isxdigit(static_cast<unsigned char>(c)) == 0) return std::nullopt;
    value = value * 16 + static_cast<unsigned>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
  }
  return static_cast<std::uint8_t>(value);
}

bool VpdTextReader::ReadLines(LineReader& lines) {
  std::string line;
  while (lines.Next(kMaxLineLength, line)) {
    if (!ReadLine(line)) return false;
  }
  return true;
}

bool VpdTextReader::ReadLine(const std::string& line) {
  if (line.empty() || line[0] == ';' || line[0] == '#') return true;
  if (line.find_first_of("=,") == std::string::npos) return true;
  std::string upper = line;
  ToUpper(upper);
  if (upper.find("REVISION") != std::string::npos) {
    if (ReadRevisionNumber(upper) != kVpdTextRevision) {
      ReportError("VPD file parsing error: VPD-R version is not as expected version %d\n", static_cast<int>(kVpdTextRevision));
      return false;
    }
    revision_ = kVpdTextRevision;
    running_ += kRevisionWordSize;
  }
  if (upper.find("REGION") != std::string::npos) return ReadRegionTitle(upper);
  switch (region_) {
    case Region::kNone:
      return true;
    case Region::kWritable:
      ReportError("VPD-W fields are not supported\n");
      return false;
    case Region::kReadOnly:
      break;
  }
  return ReadFieldLine(line);
}

bool VpdTextReader::ReadRegionTitle(const std::string& upper) {
  if (upper.find("VPD-R") != std::string::npos) {
    std::uint32_t size = 0;
    if (vpd_read_region_size(upper, &size) != 0) {
      ReportError("VPD file parsing error: VPD-R size invalid\n");
      return false;
    }
    if (size % 4 != 0) {
      ReportError("VPD file parsing error: VPD-R size should be a multiple of 4\n");
      return false;
    }
    if (size > kVpdTextMaxSize) {
      ReportError("VPD file parsing error: VPD-R size exceed maximum allowed size %d\n", static_cast<int>(kVpdTextMaxSize));
      return false;
    }
    declared_ = size;
    region_ = Region::kReadOnly;
    return true;
  }
  if (upper.find("VPD-W") != std::string::npos) {
    region_ = Region::kWritable;
    return true;
  }
  ReportError("VPD file parsing error: Unknown region title, should be either VPD-R or VPD-W\n");
  return false;
}

bool VpdTextReader::ReadFieldLine(const std::string& line) {
  FieldCutter cutter(line);
  std::string_view pieces[4];
  if (!cutter.Next("=", pieces[0]) || !cutter.Next(",", pieces[1]) || !cutter.Next("\"", pieces[2]) ||
      !cutter.Next("\"", pieces[3])) {
    const std::string firstWord = line.substr(0, line.find_first_of(" \r\t\n"));
    ReportError("VPD file incorrect format: in line [%s]\n", firstWord.c_str());
    ReportError(
        "Should include field_name=field_type(Text/Binary), \"field_data\" - as well as newline at end of file\n");
    return false;
  }
  std::string name = vpd_trim_blanks(pieces[0], static_cast<std::uint32_t>(pieces[0].size()));
  const std::string type = vpd_trim_blanks(pieces[1], static_cast<std::uint32_t>(pieces[1].size()));
  std::string data = vpd_trim_blanks(pieces[2], static_cast<std::uint32_t>(pieces[2].size()));
  if (data.empty()) {
    // The quoted text; the line end after it is no data.
    std::string_view quoted = pieces[3];
    while (!quoted.empty() && (quoted.back() == '\n' || quoted.back() == '\r')) quoted.remove_suffix(1);
    data = vpd_trim_blanks(quoted, static_cast<std::uint32_t>(quoted.size()));
  }

  if (name.size() > kVpdTextMaxName) {
    ReportError("VPD file parsing error: field name (%s) string length is longer than %d\n", name.c_str(),
                static_cast<int>(kVpdTextMaxName));
    return false;
  }
  if (vpd_check_field_name(name.data()) != 0) {
    ReportError("VPD file parsing error: field name %s is incorrect\n", name.c_str());
    ReportError("VPD file parsing error: field name should be PRODUCT NAME/PN/EC/MN/SN/FN/CC/FC/YB/Vx\n");
    return false;
  }
  const bool isProductName = name == "PRODUCT NAME";
  if (!isProductName && name.size() > 2) {
    ReportError("VPD file parsing error: field name (%s) string length is longer than %d\n", name.c_str(), 2);
    return false;
  }
  std::string lowerType = type;
  ToLower(lowerType);
  if (lowerType != "text" && lowerType != "binary") {
    ReportError("VPD file parsing error: field type %s is incorrect\n", type.c_str());
    ReportError("VPD file parsing error: field type should be Text or Binary\n");
    return false;
  }
  if (data.empty()) {
    ReportError("VPD file parsing error: field data is empty\n");
    return false;
  }

  if (isProductName) {
    if (data.size() > kVpdTextMaxProductName) {
      ReportError("VPD file parsing error: Product Name string length is longer than %d\n",
                  static_cast<int>(kVpdTextMaxProductName));
      return false;
    }
    std::memset(info_->product_name, 0, sizeof info_->product_name);
    std::memcpy(info_->product_name, data.data(), data.size());
    info_->product_name_length = static_cast<std::uint16_t>(data.size());
    productName_ = true;
    running_ += static_cast<std::uint32_t>(data.size());
    return true;
  }
  if (lowerType == "text") {
    if (name == "SN") serialLineSeen_ = true;
    std::string_view text = data;
    if (name == "SN" && IsGiven(overrides_.serial)) {
      text = overrides_.serial;
    } else if (IsGiven(overrides_.replacement_keyword) && IsGiven(overrides_.replacement_value) &&
               name == overrides_.replacement_keyword) {
      text = overrides_.replacement_value;
    }
    return AddTextEntry(name, text);
  }
  if (data.size() > kVpdTextMaxPiece) return ReportDataTooLong(kVpdTextMaxPiece);
  std::vector<std::uint8_t> bytes;
  FieldCutter byteCutter(data);
  std::string_view digits;
  while (byteCutter.Next(" ", digits)) {
    const std::optional<std::uint8_t> byte = ReadHexByte(digits);
    if (!byte) {
      ReportError("VPD file parsing error: binary field data %s is not hexadecimal\n", std::string(digits).c_str());
      return false;
    }
    bytes.push_back(*byte);
  }
  return AddEntry(name, {}, &bytes);
}

bool VpdTextReader::AddTextEntry(const std::string& tag, std::string_view text) {
  if (text.size() > kVpdTextMaxData) return ReportDataTooLong(kVpdTextMaxData);
  return AddEntry(tag, text, nullptr);
}

// Text entries come as `text`, binary ones as `bytes`.
bool VpdTextReader::AddEntry(const std::string& tag, std::string_view text, const std::vector<std::uint8_t>* bytes) {
  if (info_->entry_count == kVpdTextMaxEntries) {
    ReportError("VPD file parsing error: number of fields exceeds %d\n", static_cast<int>(kVpdTextMaxEntries));
    return false;
  }
  vpd_tag_entry& entry = info_->entries[info_->entry_count++];
  entry = vpd_tag_entry{};
  std::memcpy(entry.tag, tag.data(), 2);
  if (bytes != nullptr) {
    std::memcpy(entry.data, bytes->data(), bytes->size());
    entry.length = static_cast<std::uint8_t>(bytes->size());
  } else {
    std::memcpy(entry.data, text.data(), text.size());
    entry.length = static_cast<std::uint8_t>(text.size());
  }
  running_ += entry.length + kVpdRecordHeaderSize;
  return true;
}

std::vector<std::uint8_t> VpdTextReader::Build(std::uint32_t* size, std::uint32_t sizeForm) {
  if (!serialLineSeen_ && IsGiven(overrides_.serial)) {
    if (!AddTextEntry("SN", overrides_.serial)) return {};
    declared_ += static_cast<std::uint32_t>(std::strlen(overrides_.serial)) + kVpdRecordHeaderSize;
    if (declared_ > kVpdTextMaxSize) {
      ReportError("VPD file parsing error: VPD-R size exceed maximum allowed size %d\n", static_cast<int>(kVpdTextMaxSize));
      return {};
    }
  }
  if (info_->entry_count == 0) {
    ReportError("VPD file parsing error: either empty or doesn't include [REGION=VPD-R] title\n");
    return {};
  }
  if (!productName_) {
    ReportError("VPD file parsing error: Missing Product Name\n");
    return {};
  }
  if (declared_ < running_ + 6) {
    ReportError("VPD file parsing error: VPD-R size required %d is larger than the declared size %d\n",
                static_cast<int>(running_ + 6), static_cast<int>(declared_));
    return {};
  }
  std::vector<std::uint8_t> image;
  if (sizeForm != 0) {
    image = vpd_create_image(info_.get(), declared_, revision_);
    if (size != nullptr) *size = declared_ + kRevisionWordSize;
  } else {
    image = vpd_build_table(info_.get(), declared_, revision_);
    if (size != nullptr) *size = declared_;
  }
  if (image.empty()) ReportError("Failed to create VPD image!\n");
  return image;
}

std::vector<std::uint8_t> ReadVpdText(LineReader& lines, std::uint32_t* size, Overrides overrides, std::uint32_t sizeForm) {
  VpdTextReader reader(overrides);
  if (!reader.ReadLines(lines)) return {};
  return reader.Build(size, sizeForm);
}

}  // namespace

std::string vpd_trim_blanks(std::string_view text, std::uint32_t length) {
  return std::string(TrimBlanks(text.substr(0, length)));
}

int vpd_read_region_size(std::string_view line, std::uint32_t* size) {
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return 1;
  const std::size_t comma = line.find(',', equals + 1);
  if (comma == std::string_view::npos) return 1;
  const std::size_t close = line.find(']', comma + 1);
  if (close == std::string_view::npos) return 1;
  const std::string_view digits = TrimBlanks(line.substr(comma + 1, close - comma - 1));
  if (digits.empty() || digits[0] == '-') return 1;
  std::uint64_t value = 0;
  for (const char c : digits) {
    if (std::isdigit(static_cast<unsigned char>(c)) == 0) return 1;
    value = std::min<std::uint64_t>(value * 10 + static_cast<std::uint64_t>(c - '0'), 0xFFFFFFFF);
  }
  *size = static_cast<std::uint32_t>(value);
  return 0;
}

std::vector<std::uint8_t> vpd_read_text_file(const char* path, std::uint32_t* size, const char* serial,
                                             const char* replacement_value, const char* replacement_keyword,
                                             std::uint32_t size_form) {
  if (size != nullptr) *size = 0;
  const Stream file = OpenInputStream(path);
  if (!file) return {};
  LineReader lines(file.get());
  return ReadVpdText(lines, size, {serial, replacement_value, replacement_keyword}, size_form);
}

std::vector<std::uint8_t> vpd_load_default_text(const char* text, std::uint32_t* size, const char* serial,
                                                const char* v4) {
  if (size != nullptr) *size = 0;
  if (text == nullptr) return {};
  const Stream stream(platform::OpenMemoryStream(text));
  if (!stream) return {};
  LineReader lines(stream.get());
  return ReadVpdText(lines, size, {serial, v4, "V4"}, 0);
}

}  // namespace skelder::fwtool::nvm
