/*
 * Reads the "flash" object into a FlashDescription: its images, two directory copies and closing
 * patches. ParseFlash checks the flash size, then ParseImages takes the images in list order and
 * ParseDirectory reads each copy. An image comes from configuration fields, from content that
 * BuiltImage turns into bytes at once, or from plain image bytes, and ParseImages refuses mixtures
 * with image bytes. Image offsets and directory values that are not given stay empty optionals, to
 * be filled in when the flash is laid out.
 */
#include "sim/description/current_flash.h"

#include <array>
#include <cstdio>
#include <string>

#include "sim/description/reader.h"
#include "sim/images/current_images.h"

namespace skelder::sim {
namespace {

std::string Index(const std::string& path, std::size_t i) { return path + "[" + std::to_string(i) + "]"; }

// Room for the magic word and both directory copies.
constexpr std::uint32_t kFirstImageOffset = 0x4000;

namespace built = images::current;

std::array<std::uint8_t, 4> DottedVersion(ObjectReader& r, const char* key) {
  const std::string text = r.String(key);
  std::array<std::uint8_t, 4> v{};
  unsigned a = 0, b = 0, c = 0, d = 0;
  char end = 0;
  if (std::sscanf(text.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &end) != 4 || a > 255 || b > 255 || c > 255 || d > 255) {
    r.Fail(key, "must be four numbers 0 to 255 with points between, as \"8.10.5.0\"");
  }
  v = {static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(d)};
  return v;
}

// Call this when "option_rom" is known to be there, as BuiltImage does; the list is used without a
// null test.
std::vector<std::uint8_t> OptionRomOf(ObjectReader& r) {
  const Document* list = r.Array("option_rom");
  std::vector<built::RomImage> roms;
  for (std::size_t i = 0; i < list->size(); ++i) {
    ObjectReader item((*list)[i], Index(r.PathOf("option_rom"), i));
    built::RomImage rom;
    rom.code_type = item.U8("code_type");
    if (rom.code_type != 0 && rom.code_type != 1 && rom.code_type != 3) item.Fail("code_type", "must be 0, 1 or 3");
    // The fallback depends on the code type, so "code_type" has to be read first: type 0 gets
    // revision 0, types 1 and 3 get revision 3.
    rom.revision = item.U8("revision", rom.code_type == 0 ? 0 : 3);
    rom.clp = item.Bool("clp", false);
    rom.code_revision = item.U16("code_revision", 0);
    rom.machine = item.U16("machine", 0x8664);
    rom.pe_version = item.U32("pe_version", 0);
    rom.compressed = item.Bool("compressed", false);
    rom.blocks = item.U16("blocks", 0);
    item.Finish();
    roms.push_back(rom);
  }
  if (roms.empty()) r.Fail("option_rom", "lists no image");
  return built::OptionRom(roms);
}

std::vector<std::uint8_t> VpdOf(ObjectReader& r) {
  std::optional<ObjectReader> vpd = r.Object("vpd");
  const std::string name = vpd->String("name");
  std::vector<std::pair<std::string, std::string>> keywords;
  if (const Document* list = vpd->Array("keywords")) {
    for (std::size_t i = 0; i < list->size(); ++i) {
      const Document& k = (*list)[i];
      // The order of the tests matters: the entry must be known to be an array of two before k[0]
      // and k[1] are looked at, and both must be strings before get is called. The PCI VPD format
      // keeps a keyword's length in one byte, hence the limit of 255.
      if (!k.is_array() || k.size() != 2 || !k[0].is_string() || !k[1].is_string() || k[0].get<std::string>().size() != 2 ||
          k[1].get<std::string>().size() > 255) {
        throw DescriptionError(Index(vpd->PathOf("keywords"), i), "must be [keyword of two characters, text of at most 255]");
      }
      keywords.emplace_back(k[0].get<std::string>(), k[1].get<std::string>());
    }
  }
  const bool rv = vpd->Bool("rv", true);
  // The name's length field in VPD has 16 bits, so 0xFFFF is the longest it can express.
  if (name.size() > 0xFFFF) vpd->Fail("name", "is longer than 65,535 characters");
  vpd->Finish();
  return built::VpdImage(name, keywords, rv);
}

// An image built from a description of its content, when the item has one.
std::optional<std::vector<std::uint8_t>> BuiltImage(ObjectReader& item, std::uint32_t type) {
  // The first key found decides, in the order of these tests. An empty result means that the item
  // describes no content, and ParseImages then reads it as plain image bytes.
  if (item.Has("option_rom")) return OptionRomOf(item);
  if (item.Has("vpd")) return VpdOf(item);
  if (item.Has("version_text")) {
    // The condition groups as (type == 17 || type == 20) ? 16 : 0, so the text starts at byte 16
    // for those two types and at 0 for others.
    return built::VersionWordsImage(item.String("version_text"), type == 17 || type == 20 ? 16 : 0);
  }
  if (item.Has("init_hw")) return built::InitHwImage(DottedVersion(item, "init_hw"));
  if (item.Has("pldm")) return built::PldmImage(DottedVersion(item, "pldm"));
  return std::nullopt;
}

void ParseImages(ObjectReader& r, FlashDescription* flash) {
  const Document* list = r.Array("images");
  if (list == nullptr) return;
  for (std::size_t i = 0; i < list->size(); ++i) {
    ObjectReader item((*list)[i], Index(r.PathOf("images"), i));
    FlashImage image;
    image.type = item.U32("type");
    if (item.Has("offset")) image.offset = item.U32("offset");
    if (std::optional<ObjectReader> cfg = item.Object("cfg")) {
      ParseNvmCfg1(*cfg, &image.cfg);
      if (item.Has("size") || item.Has("file") || item.Has("patches")) item.Fail("cfg", "is given with image bytes");
    } else if ((image.built = BuiltImage(item, image.type))) {
      if (item.Has("size") || item.Has("file") || item.Has("patches")) item.Fail("type", "has image bytes and content");
    } else {
      ParseImageKeys(item, &image.bytes);
    }
    item.Finish();
    flash->images.push_back(std::move(image));
  }
}

void ParseDirectory(ObjectReader& r, FlashDirectoryDescription* d) {
  d->sequence = r.U32("sequence", d->sequence);
  if (r.Has("count")) d->count = r.U32("count");
  if (r.Has("crc")) d->crc = r.U32("crc");
  d->erased = r.Bool("erased", false);
  if (const Document* list = r.Array("entries")) {
    // Creates the list before reading it, so "entries": [] is an explicit empty directory, while a
    // missing key leaves the optional empty and the images are listed instead.
    d->entries.emplace();
    for (std::size_t i = 0; i < list->size(); ++i) {
      ObjectReader e((*list)[i], Index(r.PathOf("entries"), i));
      d->entries->push_back({e.U32("type"), e.U32("offset"), e.U32("length")});
      e.Finish();
    }
  }
  // A given "count" takes precedence over the number of entries, because it sets how many entry
  // slots the CRC covers. With neither key this is 0 and the check passes.
  const std::uint32_t count = d->count.value_or(d->entries ? static_cast<std::uint32_t>(d->entries->size()) : 0);
  // The copy must fit its 4 KiB: 12 bytes, the entries, the CRC word.
  if (count > (0x1000 - 16) / 20) r.Fail(d->count ? "count" : "entries", "does not fit the directory's 4 KiB");
  r.Finish();
}

}  // namespace

void ParseFlash(ObjectReader& parent, FlashDescription* flash) {
  std::optional<ObjectReader> r = parent.Object("flash");
  if (!r) return;
  flash->present = true;
  flash->size = r->U32("size", flash->size);
  if (flash->size < kFirstImageOffset || flash->size > kMaxImageSize) {
    r->Fail("size", "must be 16 KiB to " + std::to_string(kMaxImageSize) + " bytes");
  }
  flash->fill = r->U8("fill", flash->fill);
  flash->magic = r->U32("magic", flash->magic);
  ParseImages(*r, flash);
  // Must come before the directories are read: ParseDirectory uses the current sequence as its
  // fallback. Copy 0 thus defaults to 1 and copy 1 keeps 0, even when "directories" is missing.
  flash->directories[0].sequence = 1;
  if (const Document* list = r->Array("directories")) {
    // The loop below indexes two elements without looking at the size, so a list of another length
    // has to be stopped here.
    if (list->size() != 2) r->Fail("directories", "must list copy 0 and copy 1");
    for (std::size_t i = 0; i < 2; ++i) {
      ObjectReader d((*list)[i], Index(r->PathOf("directories"), i));
      ParseDirectory(d, &flash->directories[i]);
    }
  }
  ParsePatches(*r, &flash->patches);
  r->Finish();
}

}  // namespace skelder::sim
