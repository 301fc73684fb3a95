/*
 * Turns the "bios" object of a host description into a BiosArea. ParseBiosArea hands the nested
 * objects to a parser apiece, then reads the patches and checks their range. A parser sets
 * `present` first and passes current field values as fallbacks, so those defaults live in the
 * header. Bad input ends the parse with an error that names the key's path, and the output may be
 * partly filled by then.
 */
#include "sim/description/bios_area.h"

#include <cstdio>

#include "sim/description/reader.h"

namespace skelder::sim {
namespace {

constexpr std::uint32_t kBiosAreaSize = 0x100000;

void ParseSmbios(ObjectReader& r, SmbiosDescription* s) {
  s->present = true;
  const std::string version = r.String("version", "2.8");
  unsigned major = 0;
  unsigned minor = 0;
  char tail = 0;
  // The trailing %c catches text after the minor number: "2.8" converts two items and passes,
  // while "2.8.1" converts three and "2" converts one, so both are refused. The limits of 255 keep
  // the casts below from cutting a number short.
  if (std::sscanf(version.c_str(), "%u.%u%c", &major, &minor, &tail) != 2 || major > 255 || minor > 255) {
    r.Fail("version", "\"" + version + "\" is not a version such as \"2.8\"");
  }
  s->major = static_cast<std::uint8_t>(major);
  s->minor = static_cast<std::uint8_t>(minor);
  s->vendor = r.String("vendor", s->vendor);
  s->bios_version = r.String("bios_version", s->bios_version);
  s->date = r.String("date", s->date);
  s->acpi = r.Bool("acpi", s->acpi);
  s->manufacturer = r.String("manufacturer", s->manufacturer);
  s->product = r.String("product", s->product);
  s->system_version = r.String("system_version", s->system_version);
  s->serial = r.String("serial", s->serial);
  if (const Document* uuid = r.Value("uuid")) {
    std::vector<std::uint8_t> bytes = ReadHexBytes(*uuid, r.PathOf("uuid"));
    // This has to precede the copy, which writes as many bytes as were read into a 16-byte array.
    // It relies on Fail not returning.
    if (bytes.size() != s->uuid.size()) r.Fail("uuid", "must be 16 bytes");
    std::copy(bytes.begin(), bytes.end(), s->uuid.begin());
  }
  if (const Document* list = r.Array("structures")) {
    for (std::size_t i = 0; i < list->size(); ++i) {
      s->structures.push_back(ReadHexBytes((*list)[i], r.PathOf("structures") + "[" + std::to_string(i) + "]"));
    }
  }
  // Has keeps an absent key apart from a given 0: without the key the optional stays empty, and
  // the value is computed when the area is laid out.
  if (r.Has("count")) s->count = r.U16("count");
  if (r.Has("table_length")) s->table_length = r.U16("table_length");
  r.Finish();
}

void ParseAcpi(ObjectReader& r, AcpiDescription* a) {
  a->present = true;
  a->revision = r.U8("revision", a->revision);
  a->in_ebda = r.Bool("in_ebda", a->in_ebda);
  a->oem_id = r.String("oem_id", a->oem_id);
  if (const Document* list = r.Array("tables")) {
    if (list->size() > 5) r.Fail("tables", "names at most 5 tables");
    for (std::size_t i = 0; i < list->size(); ++i) {
      const Document& t = (*list)[i];
      // The type test comes first, so get is reached for strings alone.
      if (!t.is_string() || t.get<std::string>().size() != 4) {
        throw DescriptionError(r.PathOf("tables") + "[" + std::to_string(i) + "]", "is not a 4-character signature");
      }
      a->tables.push_back(t.get<std::string>());
    }
  }
  if (r.Has("pointer_length")) a->pointer_length = r.U32("pointer_length");
  if (r.Has("root_length")) a->root_length = r.U32("root_length");
  r.Finish();
}

void ParseAsf(ObjectReader& r, AsfDescription* a) {
  a->present = true;
  a->revision = r.U8("revision", a->revision);
  a->creator_revision = r.U32("creator_revision", a->creator_revision);
  a->oem_id = r.String("oem_id", a->oem_id);
  if (r.Has("length")) a->length = r.U32("length");
  if (const Document* list = r.Array("records")) {
    for (std::size_t i = 0; i < list->size(); ++i) {
      ObjectReader rr((*list)[i], r.PathOf("records") + "[" + std::to_string(i) + "]");
      AsfRecordDescription rec;
      rec.type = rr.U8("type");
      if (const Document* data = rr.Value("data")) rec.data = ReadHexBytes(*data, rr.PathOf("data"));
      if (rr.Has("length")) rec.length = rr.U16("length");
      // Three states matter here: true, false, and not given, which leaves the choice to the
      // record's place in the list.
      if (rr.Has("last")) rec.last = rr.Bool("last");
      rr.Finish();
      a->records.push_back(std::move(rec));
    }
  }
  r.Finish();
}

}  // namespace

void ParseBiosArea(ObjectReader& r, BiosArea* bios) {
  bios->present = true;
  if (std::optional<ObjectReader> s = r.Object("smbios")) ParseSmbios(*s, &bios->smbios);
  if (std::optional<ObjectReader> a = r.Object("acpi")) ParseAcpi(*a, &bios->acpi);
  if (std::optional<ObjectReader> a = r.Object("asf")) ParseAsf(*a, &bios->asf);
  ParsePatches(r, &bios->patches);
  // The index in the message matches the description's list as long as `patches` was empty on
  // entry, since ParsePatches appends.
  for (std::size_t i = 0; i < bios->patches.size(); ++i) {
    const ImageDescription::Patch& p = bios->patches[i];
    // ParsePatches has already applied the larger image limit; this one is tighter. Testing the
    // offset first keeps the subtraction from wrapping. At offset 0xFFFFF one byte fits (1 > 1 is
    // false) and two bytes are refused.
    if (p.offset > kBiosAreaSize || p.bytes.size() > kBiosAreaSize - p.offset) {
      throw DescriptionError(r.PathOf("patches") + "[" + std::to_string(i) + "]", "lies beyond the first MiB");
    }
  }
  r.Finish();
}

}  // namespace skelder::sim
