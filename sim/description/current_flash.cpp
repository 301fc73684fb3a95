#include "sim/description/current_flash.h"

#include <string>

#include "sim/description/reader.h"

namespace skelder::sim {
namespace {

std::string Index(const std::string& path, std::size_t i) { return path + "[" + std::to_string(i) + "]"; }

// Room for the magic word and both directory copies.
constexpr std::uint32_t kFirstImageOffset = 0x4000;

void ParseImages(ObjectReader& r, FlashSpec* flash) {
  const nlohmann::json* list = r.Array("images");
  if (list == nullptr) return;
  for (std::size_t i = 0; i < list->size(); ++i) {
    ObjectReader item((*list)[i], Index(r.PathOf("images"), i));
    FlashImage image;
    image.type = item.U32("type");
    if (item.Has("offset")) image.offset = item.U32("offset");
    if (std::optional<ObjectReader> cfg = item.Object("cfg")) {
      ParseNvmCfg1(*cfg, &image.cfg);
      if (item.Has("size") || item.Has("file") || item.Has("patches")) item.Fail("cfg", "is given with image bytes");
    } else {
      ParseImageKeys(item, &image.bytes);
    }
    item.Finish();
    flash->images.push_back(std::move(image));
  }
}

void ParseDirectory(ObjectReader& r, FlashDirectorySpec* d) {
  d->sequence = r.U32("sequence", d->sequence);
  if (r.Has("count")) d->count = r.U32("count");
  if (r.Has("crc")) d->crc = r.U32("crc");
  d->erased = r.Bool("erased", false);
  if (const nlohmann::json* list = r.Array("entries")) {
    d->entries.emplace();
    for (std::size_t i = 0; i < list->size(); ++i) {
      ObjectReader e((*list)[i], Index(r.PathOf("entries"), i));
      d->entries->push_back({e.U32("type"), e.U32("offset"), e.U32("length")});
      e.Finish();
    }
  }
  const std::uint32_t count = d->count.value_or(d->entries ? static_cast<std::uint32_t>(d->entries->size()) : 0);
  // The copy must fit its 4 KiB: 12 bytes, the entries, the CRC word.
  if (count > (0x1000 - 16) / 20) r.Fail(d->count ? "count" : "entries", "does not fit the directory's 4 KiB");
  r.Finish();
}

}  // namespace

void ParseFlash(ObjectReader& parent, FlashSpec* flash) {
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
  flash->directories[0].sequence = 1;
  if (const nlohmann::json* list = r->Array("directories")) {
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
