/*
 * Turns a current-family adapter's JSON object into a CurrentFamilyAdapter and answers lookups on
 * the result. ParseCurrentFamily makes the struct inside the adapter and fills it key by key;
 * options and transceivers go to local helpers that read each list item through its own
 * ObjectReader and append it to the struct's vector. Both helpers compare an item with those
 * already appended, which is why the lookups can stop at the first match.
 */
#include "sim/description/family_current.h"

#include <algorithm>
#include <limits>

#include "sim/description/parsers.h"
#include "sim/description/reader.h"
#include "sim/host.h"

namespace skelder::sim {
namespace {

std::string Index(const std::string& path, std::size_t i) { return path + "[" + std::to_string(i) + "]"; }

// An option is identified by id and entity together: id 1 may appear for entity 0 and again for
// entity 2, but not twice for the same entity.
void ParseOptions(ObjectReader& parent, std::vector<NvmOption>* out) {
  const Document* list = parent.Array("options");
  if (list == nullptr) return;
  for (std::size_t i = 0; i < list->size(); ++i) {
    ObjectReader r((*list)[i], Index(parent.PathOf("options"), i));
    NvmOption o;
    o.id = r.U16("id");
    if (o.id == 0) r.Fail("id", "0 is the default-restore request, not an option");
    o.entity = r.U8("entity", 0);
    if (const Document* bytes = r.Value("bytes")) {
      o.value = ReadHexBytes(*bytes, r.PathOf("bytes"));
      // Up to twice the library's 128-byte value field, so that a driver can report more.
      if (o.value.empty() || o.value.size() > 256) r.Fail("bytes", "must hold 1 to 256 bytes");
      // The byte string already fixes both content and length, so neither key may accompany it.
      if (r.Has("value")) r.Fail("value", "is given with \"bytes\"");
      if (r.Has("length")) r.Fail("length", "is given with \"bytes\"");
    } else {
      std::uint8_t length = r.U8("length", 4);
      if (length == 0 || length > 8) r.Fail("length", "must be 1 to 8 (use \"bytes\" for longer values)");
      // The limit is the largest value that fits the length: 2 bytes give (1 << 16) - 1 = 65535.
      // Length 8 needs its own case because shifting a 64-bit integer by 64 is undefined.
      std::uint64_t value = r.Unsigned("value", length == 8 ? UINT64_MAX : (std::uint64_t{1} << (8 * length)) - 1, 0);
      // Lowest byte first: value 1000 with length 4 is stored as e8 03 00 00.
      for (std::uint8_t k = 0; k < length; ++k) o.value.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
    }
    for (const NvmOption& other : *out) {
      if (other.id == o.id && other.entity == o.entity) r.Fail("id", "is listed twice for this entity");
    }
    r.Finish();
    out->push_back(std::move(o));
  }
}

// A missing key leaves the page untouched, and a shorter one overwrites only its first bytes, so
// the zeros of a fresh Transceiver remain behind it.
void ReadPage(ObjectReader& r, const char* key, std::array<std::uint8_t, 256>* page) {
  const Document* v = r.Value(key);
  if (v == nullptr) return;
  std::vector<std::uint8_t> bytes = ReadHexBytes(*v, r.PathOf(key));
  if (bytes.size() > page->size()) r.Fail(key, "holds more than 256 bytes");
  std::copy(bytes.begin(), bytes.end(), page->begin());
}

void ParseTransceivers(ObjectReader& parent, std::vector<Transceiver>* out) {
  const Document* list = parent.Array("transceivers");
  if (list == nullptr) return;
  for (std::size_t i = 0; i < list->size(); ++i) {
    ObjectReader r((*list)[i], Index(parent.PathOf("transceivers"), i));
    Transceiver t;
    t.port = r.U8("port");
    ReadPage(r, "a0", &t.a0);
    ReadPage(r, "a2", &t.a2);
    t.inserted = r.Bool("inserted", true);
    t.tx_disabled = r.Bool("tx_disabled", false);
    t.tx_reset = r.Bool("tx_reset", false);
    t.rx_loss = r.Bool("rx_loss", false);
    if (const Document* answers = r.Array("answers")) {
      if (answers->size() != 4) r.Fail("answers", "holds four bytes");
      std::array<std::uint8_t, 4> bytes{};
      for (std::size_t k = 0; k < 4; ++k) {
        bytes[k] = static_cast<std::uint8_t>(ReadUnsigned((*answers)[k], Index(r.PathOf("answers"), k), 255));
      }
      // Set only when the key is given, so an empty optional stays distinct from four zero bytes.
      t.answers = bytes;
    }
    for (const Transceiver& other : *out) {
      if (other.port == t.port) r.Fail("port", "has a transceiver already");
    }
    r.Finish();
    out->push_back(t);
  }
}

}  // namespace

// Matches the entity exactly, with no fallback to entity 0. The pointer refers into the options
// vector, so adding or removing options can invalidate it; null means no such option.
const NvmOption* CurrentFamilyAdapter::FindOption(std::uint16_t id, std::uint8_t entity) const {
  for (const NvmOption& o : options) {
    if (o.id == id && o.entity == entity) return &o;
  }
  return nullptr;
}

const Transceiver* CurrentFamilyAdapter::TransceiverOf(std::uint32_t port) const {
  for (const Transceiver& t : transceivers) {
    if (t.port == port) return &t;
  }
  return nullptr;
}

// Without a list every function has RDMA; with one, only those listed.
bool CurrentFamilyAdapter::RdmaOn(std::uint32_t function) const {
  if (!rdma) return false;
  return !rdma_functions || std::find(rdma_functions->begin(), rdma_functions->end(), function) != rdma_functions->end();
}

void ParseCurrentFamily(ObjectReader& r, Adapter& adapter) {
  CurrentFamilyAdapter& c = adapter.current.Make();
  ParseRegisters(r, "registers", &c.registers);
  ParseRegisters(r, "self_clearing", &c.self_clearing);
  ParseImage(r, "nvm", &c.nvm);
  ParseFlash(r, &c.flash);
  if (c.nvm.present && c.flash.present) r.Fail("flash", "is given with \"nvm\"");
  ParseChip(r, &c.chip);
  ParseNativeAnswers(r, &c.native_answers);
  ParseOptions(r, &c.options);
  c.default_restore_status = r.U32("default_restore_status", 0);
  ParseTransceivers(r, &c.transceivers);
  if (std::optional<ObjectReader> rdma = r.Object("rdma")) {
    c.rdma = true;
    c.rdma_mtu = rdma->U32("mtu", 1024);
    c.rdma_text = rdma->String("text", "");
    if (c.rdma_text.size() > 32) rdma->Fail("text", "is longer than 32 characters");
    if (const Document* functions = rdma->Array("functions")) {
      // Engaged before the loop so that an empty list still counts as a list: RdmaOn then refuses
      // every function instead of accepting all.
      c.rdma_functions.emplace();
      for (std::size_t i = 0; i < functions->size(); ++i) {
        c.rdma_functions->push_back(static_cast<std::uint32_t>(
            ReadUnsigned((*functions)[i], Index(rdma->PathOf("functions"), i), std::numeric_limits<std::uint32_t>::max())));
      }
    }
    rdma->Finish();
  }
  c.vantix = r.U8("vantix", 0);
  r.Finish();
}

}  // namespace skelder::sim
