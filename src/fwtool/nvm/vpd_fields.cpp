#include "fwtool/nvm/vpd_fields.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fwtool/nvm/image_manager.h"
#include "fwtool/nvm/nvm_access.h"
#include "fwtool/nvm/tool_text.h"
#include "fwtool/nvm/upg_printf.h"
#include "fwtool/tool_context.h"

namespace skelder::fwtool::nvm {
namespace {

constexpr const char kBadNameHint[] = "field name should be PN/EC/MN/SN/YA/FN/CC/FC/YB/Vx or PRODUCT_NAME\n";
// The largest VPD image read whole.
constexpr std::uint32_t kMaxVpdImage = 64 * 1024;

using Block = std::array<std::uint8_t, kFixedVpdBytes>;

// One field of the fixed block: its name, its text, the longest value it takes, the texts of a
// longer value and of an empty field. A null limit text: the block has no such record.
struct FixedField {
  const char* name;
  char* (*text)(vpd_info&);
  std::size_t limit;
  const char* too_long;
  const char* missing;
};

const FixedField kFixedFields[] = {
    // The ID string is stored with its terminator, and the parser takes at most 48 bytes.
    {"PRODUCT_NAME", [](vpd_info& v) { return v.product_name; }, 47,
     "Input is too long for VPD PRODUCT_NAME field !", "VPD field product_name does not exist"},
    {"PN", [](vpd_info& v) { return v.pn; }, 16, "Input is too long for VPD PN field !",
     "VPD field part_number does not exist"},
    {"EC", [](vpd_info& v) { return v.ec; }, 10, "Input is too long for VPD EC field !",
     "VPD field ec_number does not exist"},
    {"SN", [](vpd_info& v) { return v.sn; }, 16, "Input is too long for VPD SN field !",
     "VPD field serial_number does not exist"},
    {"MN", [](vpd_info& v) { return v.mn; }, 4, "Input is too long for VPD MN field !",
     "VPD field manufacturing_id does not exist"},
    {"YA", [](vpd_info& v) { return v.ya; }, 16, nullptr, "VPD field asset_tag does not exist"},
    {"V0", [](vpd_info& v) { return v.v0; }, 16, "Input is too long for VPD V0 field !",
     "VPD field v0 does not exist"},
    {"V1", [](vpd_info& v) { return v.v1; }, 16, nullptr, "VPD field v1 does not exist"},
};

const FixedField* FindFixedField(std::string_view name) {
  for (const FixedField& f : kFixedFields) {
    if (name == f.name) return &f;
  }
  return nullptr;
}

void SetResult(Tcl_Interp* interp, std::string_view text) {
  Tcl_SetObjResult(interp, Tcl_NewStringObj(text.data(), static_cast<int>(text.size())));
}
void AppendResult(Tcl_Interp* interp, const std::string& text) { Tcl_AppendResult(interp, text.c_str(), nullptr); }

bool IsVpdImage(Tcl_Interp* interp) {
  const char* text = Tcl_GetVar2(interp, "::toe", "IS_VPD_IMAGE", TCL_GLOBAL_ONLY);
  return text != nullptr && (std::strtol(text, nullptr, 10) & 0xFF) != 0;
}

// The field name of a command word, upper-cased; false (with the texts) when it is none.
bool FieldName(Tcl_Obj* word, const char* action, std::string* name) {
  char text[64] = {};
  std::snprintf(text, sizeof text, "%s", Tcl_GetString(word));
  if (vpd_check_field_name(text) != 0) {
    print_color_msg(Format("vpd %s failed! field name %s is incorrect\n", action, text).c_str(), kColorMsgError);
    print_color_msg(kBadNameHint, kColorMsgError);
    return false;
  }
  *name = text;
  return true;
}

// The fixed block as VPD resource data (NVRAM keeps each word byte-reversed against it).
bool ReadFixedBlock(Block* block) { return common_nvm_read(kFixedVpdOffset, block->data(), kFixedVpdBytes, 1) == 0; }
bool WriteFixedBlock(const Block& block) {
  Block stored = block;
  ReverseWords(stored.data(), stored.size());
  std::uint32_t status = 0;
  return common_nvm_prog_image(stored.data(), kFixedVpdBytes, kFixedVpdOffset, 0, &status) == 0;
}

int Fail(Tcl_Interp* interp, const std::string& text) {
  AppendResult(interp, text);
  return TCL_ERROR;
}

int ReadFixedField(Tcl_Interp* interp, const std::string& name) {
  Block block{};
  if (!ReadFixedBlock(&block)) return TCL_ERROR;
  vpd_info info{};
  vpd_parse(&info, block, 1);
  const FixedField* field = FindFixedField(name);
  if (field == nullptr) {
    SetResult(interp, "Unknown VPD field");
    return TCL_OK;
  }
  const char* text = field->text(info);
  SetResult(interp, text[0] != '\0' ? std::string_view(text) : std::string_view(field->missing));
  return TCL_OK;
}

const vpd_tag_entry* FindEntry(const vpd_image_info& info, std::string_view tag) {
  for (std::uint32_t i = 0; i < info.entry_count && i < kVpdImageMaxEntries; ++i) {
    if (tag == info.entries[i].tag) return &info.entries[i];
  }
  return nullptr;
}

int ReadImageField(Tcl_Interp* interp, const std::string& name) {
  auto info = std::make_unique<vpd_image_info>();
  if (get_vpd_info_from_image(interp, info.get()) != 0) return TCL_ERROR;
  if (name == "PRODUCT_NAME") {
    SetResult(interp, info->product_name);
    return TCL_OK;
  }
  const vpd_tag_entry* entry = FindEntry(*info, name);
  if (entry == nullptr) {
    SetResult(interp, "Requested tag is not found in VPD info!\n");
  } else if (name == "YB") {
    Tcl_SetObjResult(interp, Tcl_NewByteArrayObj(entry->data, entry->length));
  } else {
    SetResult(interp, reinterpret_cast<const char*>(entry->data));
  }
  return TCL_OK;
}

int WriteFixedField(Tcl_Interp* interp, const std::string& name, std::string_view value) {
  Block block{};
  if (!ReadFixedBlock(&block)) return Fail(interp, "Failed to read from NVM offset for VPD !!");
  vpd_info info{};
  vpd_parse(&info, block, 1);
  const FixedField* field = FindFixedField(name);
  if (field == nullptr) return Fail(interp, "Unknown VPD field");
  if (field->too_long == nullptr) {
    return Fail(interp, "VPD field " + name + " cannot be stored in the fixed VPD block !");
  }
  if (value.size() > field->limit) return Fail(interp, field->too_long);
  char* text = field->text(info);
  std::memset(text, 0, field->limit + 1);
  std::memcpy(text, value.data(), value.size());
  Block built{};
  if (vpd_build(&info, built) != 0) return Fail(interp, "The VPD fields do not fit the VPD block !");
  if (!WriteFixedBlock(built)) return Fail(interp, "Failed to program updated VPD info to NVM !!");
  return TCL_OK;
}

int WriteImageField(Tcl_Interp* interp, const std::string& name, std::span<const std::uint8_t> value, bool yb) {
  auto info = std::make_unique<vpd_image_info>();
  if (get_vpd_info_from_image(interp, info.get()) != 0) return TCL_ERROR;
  if (name == "PRODUCT_NAME") {
    if (value.size() > kVpdImageMaxProductName) {
      return Fail(interp, Format("Input is too long for VPD PRODUCT_NAME field (at most %zu characters) !",
                                 kVpdImageMaxProductName));
    }
    std::memset(info->product_name, 0, sizeof info->product_name);
    std::memcpy(info->product_name, value.data(), value.size());
    info->product_name_length = static_cast<std::uint16_t>(value.size());
  } else {
    auto* entry = const_cast<vpd_tag_entry*>(FindEntry(*info, name));
    if (entry == nullptr) {
      if (name.size() != 2) return Fail(interp, "VPD tag " + name + " is not a two-character tag !");
      if (info->entry_count >= kVpdImageMaxEntries) {
        return Fail(interp, Format("The VPD image holds %zu tags already !", kVpdImageMaxEntries));
      }
      AppendResult(interp, "VPD tag not found. Adding a new VDP tag ..");
      entry = &info->entries[info->entry_count++];
      *entry = vpd_tag_entry{};
      std::memcpy(entry->tag, name.c_str(), 2);
    }
    if (!(yb && value.empty())) {
      std::memset(entry->data, 0, sizeof entry->data);
      std::memcpy(entry->data, value.data(), value.size());
      entry->length = static_cast<std::uint8_t>(value.size());
    }
  }
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
  std::uint32_t index = 0;
  if (common_nvm_read_ext_dir_image("VPD", &offset, &length, &index) != 0) {
    return Fail(interp, "Failed to get VPD image information !!");
  }
  std::uint32_t size = length >= 8 ? length - 8 : 0;
  const std::uint32_t needed = vpd_calc_size(info.get());
  if (size < needed) size = (needed & ~3u) + 4;
  const std::vector<std::uint8_t> image = vpd_create_image(info.get(), size, 1);
  if (image.empty()) return Fail(interp, "Failed to create VPD image!\n");
  // The new image goes to free room and the directory then names it: a failed program leaves
  // the old VPD in place.
  if (common_nvm_upgrade_image(image.data(), size + 4, index, 0, 1, 0, 0) != 0) {
    return Fail(interp, "Failed to program updated VPD image !!");
  }
  return TCL_OK;
}

void ShowLine(const char* name, const char* value) {
  if (value[0] != '\0') UpgPrintf("%s = %s%s", name, value, "\n");
}

}  // namespace

int get_vpd_info_from_image(Tcl_Interp* interp, vpd_image_info* info) {
  *info = vpd_image_info{};
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
  std::uint32_t index = 0;
  if (common_nvm_read_ext_dir_image("VPD", &offset, &length, &index) != 0) {
    SetResult(interp, "Get VPD image offset and length failed!");
    return 1;
  }
  if (length < 12 || length > kMaxVpdImage) {
    SetResult(interp, Format("The VPD image length (%u) is out of bounds!", length));
    return 1;
  }
  std::vector<std::uint8_t> buffer(length, 0);
  if (common_nvm_read_range(buffer.data(), 1, length, offset, nullptr) != 0) {
    SetResult(interp, "Dump VPD image from NVM into buffer failed!");
    return 1;
  }
  // The image manager keeps the image either as the VPD stream or with every word byte-reversed
  // against it; the ID tag behind the revision word tells which (in the reversed form byte 4 is
  // the product name's first character). The trailing word is no part of it.
  if (buffer[4] != kVpdIdTag) ReverseWords(buffer.data(), length - 4);
  const std::span<const std::uint8_t> bytes(buffer.data(), length - 4);
  if (bytes[4] != kVpdIdTag) {
    SetResult(interp, Format("Failed to get VPD info from image: Expected ID TAG 0x%x is missing!(read 0x%x)\n",
                             kVpdIdTag, bytes[4]));
    return 1;
  }
  const std::uint32_t n = bytes[5] | std::uint32_t{bytes[6]} << 8;
  if (n > kVpdImageMaxProductName || 10 + n > bytes.size()) {
    SetResult(interp, Format("Failed to get VPD info from image: the product name of %u bytes does not fit!\n", n));
    return 1;
  }
  std::memcpy(info->product_name, bytes.data() + 7, n);
  info->product_name_length = static_cast<std::uint16_t>(n);
  if (bytes[7 + n] != kVpdReadOnlyTag) {
    SetResult(interp, Format("Failed to get VPD info from image: Expected VPD-R TAG 0x%x is missing! (read 0x%x)\n",
                             kVpdReadOnlyTag, bytes[7 + n]));
    return 1;
  }
  std::uint32_t remaining = bytes[8 + n] | std::uint32_t{bytes[9 + n]} << 8;
  std::size_t pos = 10 + n;
  while (remaining != 0) {
    if (pos + kVpdRecordHeaderSize > bytes.size()) break;
    const char tag[3] = {static_cast<char>(bytes[pos]), static_cast<char>(bytes[pos + 1]), '\0'};
    if (std::string_view(tag) == "RV") break;
    const std::uint8_t record = bytes[pos + 2];
    if (pos + kVpdRecordHeaderSize + record > bytes.size() || record >= kVpdEntryMaxData) {
      SetResult(interp, Format("Failed to get VPD info from image: tag %s of %u bytes does not fit!\n", tag, record));
      return 1;
    }
    if (info->entry_count >= kVpdImageMaxEntries) {
      SetResult(interp, Format("Failed to get VPD info from image: more than %zu tags!\n", kVpdImageMaxEntries));
      return 1;
    }
    vpd_tag_entry& e = info->entries[info->entry_count++];
    std::memcpy(e.tag, tag, sizeof e.tag);
    e.length = record;
    std::memcpy(e.data, bytes.data() + pos + kVpdRecordHeaderSize, record);
    pos += kVpdRecordHeaderSize + record;
    remaining = remaining > kVpdRecordHeaderSize + record ? remaining - (kVpdRecordHeaderSize + record) : 0;
  }
  return 0;
}

int vpd_read_field(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  Tcl_ResetResult(interp);
  if (objc != 2) return TCL_ERROR;
  std::string name;
  if (!FieldName(objv[1], "read", &name)) return TCL_ERROR;
  return IsVpdImage(interp) ? ReadImageField(interp, name) : ReadFixedField(interp, name);
}

int vpd_write_field(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  Tcl_ResetResult(interp);
  if (objc != 3) return TCL_ERROR;
  std::string name;
  if (!FieldName(objv[1], "write", &name)) return TCL_ERROR;
  const bool yb = name == "YB";
  int size = 0;
  const std::uint8_t* bytes = nullptr;
  if (yb) {
    bytes = Tcl_GetByteArrayFromObj(objv[2], &size);
  } else {
    bytes = reinterpret_cast<const std::uint8_t*>(Tcl_GetStringFromObj(objv[2], &size));
  }
  const std::size_t length = size > 0 ? static_cast<std::size_t>(size) : 0;
  if (length > kVpdFieldMaxLength) {
    print_color_msg(Format("field data exceeds the maximum length allowed %d \n", kVpdFieldMaxLength).c_str(),
                    kColorMsgError);
    return TCL_ERROR;
  }
  if (!IsVpdImage(interp)) {
    return WriteFixedField(interp, name, std::string_view(reinterpret_cast<const char*>(bytes), length));
  }
  return WriteImageField(interp, name, {bytes, length}, yb);
}

int vpd_show_info(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const[]) {
  if (objc > 2) return TCL_ERROR;
  UpgPrintf("VPD information: \n");
  if (!IsVpdImage(interp)) {
    Block block{};
    if (!ReadFixedBlock(&block)) return TCL_ERROR;
    vpd_info info{};
    vpd_parse(&info, block, 1);
    for (const FixedField& f : kFixedFields) ShowLine(f.name, f.text(info));
    return TCL_OK;
  }
  auto info = std::make_unique<vpd_image_info>();
  if (get_vpd_info_from_image(interp, info.get()) != 0) return TCL_ERROR;
  UpgPrintf("PRODUCT_NAME = %s%s", info->product_name, "\n");
  for (std::uint32_t i = 0; i < info->entry_count; ++i) {
    const vpd_tag_entry& e = info->entries[i];
    if (std::string_view(e.tag) == "RV") break;
    UpgPrintf("%s%s%.*s%s", e.tag, " = ", static_cast<int>(e.length), reinterpret_cast<const char*>(e.data), "\n");
  }
  return TCL_OK;
}

void vpd_print_field(std::span<const std::uint8_t> data, char c1, char c2) {
  constexpr std::size_t kWritableArea = 512;
  if (data.empty() || data[0] != kVpdIdTag || data.size() < 3) return;
  auto records = [&](std::size_t pos, std::size_t end, const char* stop, const char* line_end) {
    while (pos + kVpdRecordHeaderSize <= end) {
      const char a = static_cast<char>(data[pos]);
      const char b = static_cast<char>(data[pos + 1]);
      if (a == stop[0] && b == stop[1]) return;
      const std::size_t length = data[pos + 2];
      if (pos + kVpdRecordHeaderSize + length > data.size()) return;
      const std::string text(reinterpret_cast<const char*>(data.data() + pos + kVpdRecordHeaderSize),
                             strnlen(reinterpret_cast<const char*>(data.data() + pos + kVpdRecordHeaderSize), length));
      if (a == c1 && b == c2 && !text.empty()) UpgPrintf("VPD (%c%c): %s%s", c1, c2, text.c_str(), line_end);
      pos += kVpdRecordHeaderSize + length;
    }
  };
  const std::size_t p = 3 + (data[1] | std::size_t{data[2]} << 8);
  if (p + 3 < std::min(kWritableArea, data.size()) && data[p] == kVpdReadOnlyTag) {
    const std::size_t end = p + 3 + (data[p + 1] | std::size_t{data[p + 2]} << 8);
    if (end <= kWritableArea) records(p + 3, std::min(end, data.size()), "RV", "\n");
  }
  if (data.size() > kWritableArea + 3 && data[kWritableArea] == 0x91) {
    records(kWritableArea + 3, std::min(data.size(), kWritableArea + 126 + kVpdRecordHeaderSize), "RW", "");
  }
}

}  // namespace skelder::fwtool::nvm
