#include "vykmapi/core/change_record.h"

#include <cctype>
#include <charconv>
#include <cstdio>

#include "runtime/crc32_table.h"

namespace {

constexpr std::string_view kPrefix = "change.";
constexpr std::size_t kMaxLine = 4096;  // a line of words

std::string Hex(std::uint64_t value, int digits) {
  char text[24];
  std::snprintf(text, sizeof text, "%0*llx", digits, static_cast<unsigned long long>(value));
  return text;
}

bool NameWord(std::string_view word) {
  if (word.empty() || word.size() > kChangeNameMaxLength) return false;
  for (char c : word) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0) return false;
  }
  return true;
}

std::uint32_t CrcUpdate(std::uint32_t reg, std::string_view bytes) {
  return skelder::runtime::Crc32UpdateWide(reg, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}
std::uint32_t Crc(std::string_view bytes) { return ~CrcUpdate(0xFFFFFFFFu, bytes); }

// Reads the text from the front: lines, words, numbers and raw contents, each checked.
class Reader {
 public:
  explicit Reader(std::string_view text) : rest_(text) {}

  bool Line(std::string_view* line) {
    const std::size_t end = rest_.substr(0, kMaxLine).find('\n');
    if (end == std::string_view::npos) return Fail("a line without its end");
    *line = rest_.substr(0, end);
    rest_.remove_prefix(end + 1);
    return true;
  }
  // The line's words split at single blanks, exactly `count` of them (or at least `count`).
  bool Words(std::string_view line, std::vector<std::string_view>* words, std::size_t count, bool at_least = false) {
    words->clear();
    while (true) {
      const std::size_t blank = line.find(' ');
      words->push_back(line.substr(0, blank));
      if (words->back().empty()) return Fail("an empty word");
      if (blank == std::string_view::npos) break;
      line.remove_prefix(blank + 1);
    }
    if (at_least ? words->size() < count : words->size() != count) return Fail("a line with another count of words");
    return true;
  }
  bool Bytes(std::size_t length, std::vector<std::uint8_t>* out) {
    if (length > rest_.size() || rest_.size() - length < 1 || rest_[length] != '\n') {
      return Fail("a content longer than the record");
    }
    out->assign(reinterpret_cast<const std::uint8_t*>(rest_.data()),
                reinterpret_cast<const std::uint8_t*>(rest_.data()) + length);
    rest_.remove_prefix(length + 1);
    return true;
  }
  bool Fail(const char* why) {
    why_ = why;
    return false;
  }
  const char* why() const { return why_; }
  std::string_view rest() const { return rest_; }

 private:
  std::string_view rest_;
  const char* why_ = "";
};

// Digits only (no sign, no blank; a decimal number without leading zeros, hexadecimal digits in
// lower case), in the base, within `max`: the one way the writer writes each number.
bool Number(std::string_view word, int base, std::uint64_t max, std::uint64_t* out) {
  if (word.empty() || word.size() > 20 || (base == 10 && word.size() > 1 && word[0] == '0')) return false;
  for (char c : word) {
    if (base == 10 ? std::isdigit(static_cast<unsigned char>(c)) == 0
                   : std::isxdigit(static_cast<unsigned char>(c)) == 0 || std::isupper(static_cast<unsigned char>(c)) != 0) {
      return false;
    }
  }
  std::uint64_t v = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v, base);
  if (ec != std::errc() || end != word.data() + word.size() || v > max) return false;
  *out = v;
  return true;
}

template <typename T>
bool Field(std::string_view word, int base, std::uint64_t max, T* out) {
  std::uint64_t v = 0;
  if (!Number(word, base, max, &v)) return false;
  *out = static_cast<T>(v);
  return true;
}

// "DDDD<sep>BB<sep>DD" in lower-case hexadecimal.
std::optional<ChangeChip> ChipOf(std::string_view text, char sep) {
  if (text.size() != 10 || text[4] != sep || text[7] != sep) return std::nullopt;
  ChangeChip chip;
  if (!Field(text.substr(0, 4), 16, 0xFFFF, &chip.domain) || !Field(text.substr(5, 2), 16, 0xFF, &chip.bus) ||
      !Field(text.substr(8, 2), 16, 0x1F, &chip.device)) {
    return std::nullopt;
  }
  return chip;
}

bool Keyword(Reader& r, std::string_view key, std::vector<std::string_view>* words, std::size_t count,
             bool at_least = false) {
  std::string_view line;
  if (!r.Line(&line) || !r.Words(line, words, count, at_least)) return false;
  if ((*words)[0] != key) return r.Fail("a line out of its place");
  return true;
}

bool Content(Reader& r, std::string_view key, bool may_be_none, std::optional<std::vector<std::uint8_t>>* out) {
  std::vector<std::string_view> w;
  if (!Keyword(r, key, &w, 2)) return false;
  if (may_be_none && w[1] == "none") {
    out->reset();
    return true;
  }
  std::uint64_t length = 0;
  if (!Number(w[1], 10, kChangeRecordMaxBytes, &length)) return r.Fail("a content's length is not a number");
  std::vector<std::uint8_t> bytes;
  if (!r.Bytes(static_cast<std::size_t>(length), &bytes)) return false;
  *out = std::move(bytes);
  return true;
}

// ---- Writing ---------------------------------------------------------------------------------

std::string FrameLine(std::size_t length, std::uint32_t check) {
  return "entry " + std::to_string(length) + " " + Hex(check, 8) + "\n";
}

std::string Framed(const std::string& body) { return FrameLine(body.size(), Crc(body)) + body; }

std::string TargetLine(std::string_view key, const ChangeTarget& t) {
  std::string text = std::string(key) + " " + t.kind + " " + t.family + " " + std::to_string(t.function);
  for (std::uint64_t n : t.numbers) text += " " + std::to_string(n);
  return text + "\n";
}

// A content's line and its bytes, which stay where they lie.
void AddContent(ChangeEntry* entry, std::string_view key, const std::vector<std::uint8_t>& bytes) {
  entry->Add(std::string(key) + " " + std::to_string(bytes.size()) + "\n");
  entry->Add(std::span<const std::uint8_t>(bytes));
  entry->Add("\n");
}

// ---- Reading ---------------------------------------------------------------------------------

// A target line's words after its key.
bool TargetOf(Reader& r, const std::vector<std::string_view>& w, ChangeTarget* t) {
  if (w.size() < 4) return r.Fail("a target of too few words");
  if (w.size() - 4 > kChangeTargetMaxNumbers) return r.Fail("a target of too many numbers");
  if (!NameWord(w[1]) || !NameWord(w[2])) return r.Fail("a target's name of another form");
  t->kind = std::string(w[1]);
  t->family = std::string(w[2]);
  if (!Field(w[3], 10, 0xFFFF, &t->function)) return r.Fail("a function of another form");
  for (std::size_t i = 4; i < w.size(); ++i) {
    std::uint64_t n = 0;
    if (!Number(w[i], 10, UINT64_MAX, &n)) return r.Fail("a target's number of another form");
    t->numbers.push_back(n);
  }
  return true;
}

bool Head(Reader& r, ChangeRecord* rec) {
  std::string_view line;
  std::vector<std::string_view> w;
  if (!r.Line(&line) || line != "head") return r.Fail("not a change record");
  if (!Keyword(r, "chip", &w, 2)) return false;
  const std::optional<ChangeChip> chip = ChipOf(w[1], ':');
  if (!chip) return r.Fail("a chip of another form");
  rec->chip = *chip;
  if (!Keyword(r, "ids", &w, 5)) return false;
  std::uint32_t* ids[] = {&rec->vendor_id, &rec->device_id, &rec->subsys_vendor_id, &rec->subsys_id};
  for (std::size_t i = 0; i < 4; ++i) {
    if (w[i + 1].size() != 4 || !Field(w[i + 1], 16, 0xFFFF, ids[i])) return r.Fail("an id of another form");
  }
  if (!Keyword(r, "mac", &w, 2)) return false;
  std::uint64_t mac = 0;
  if (w[1].size() != 12 || !Number(w[1], 16, 0xFFFFFFFFFFFFull, &mac)) return r.Fail("a MAC of another form");
  rec->mac = std::string(w[1]);
  if (!Keyword(r, "reboot", &w, 3)) return false;
  if (w[1] != "0" && w[1] != "1") return r.Fail("a reboot word of another form");
  rec->reboot = w[1] == "1";
  if (!Number(w[2], 10, UINT64_MAX, &rec->time)) return r.Fail("a time of another form");
  return true;
}

bool Plan(Reader& r, const std::vector<std::string_view>& w, ChangeRecord* rec) {
  std::uint64_t count = 0;
  if (w.size() != 2 || !Number(w[1], 10, kChangeRecordMaxStores, &count) || count == 0) {
    return r.Fail("a plan of another count");
  }
  std::vector<std::string_view> t;
  for (std::uint64_t i = 0; i < count; ++i) {
    std::string_view line;
    if (!r.Line(&line) || !r.Words(line, &t, 4, true)) return false;
    if (t[0] != "target") return r.Fail("a line out of its place");
    ChangeStore s;
    std::optional<std::vector<std::uint8_t>> after;
    if (!TargetOf(r, t, &s.target) || !Content(r, "after", false, &after)) return false;
    s.after = std::move(*after);
    rec->plan.push_back(std::move(s));
  }
  return true;
}

bool Store(Reader& r, const std::vector<std::string_view>& w, ChangeRecord* rec) {
  if (rec->stores.size() == kChangeRecordMaxStores) return r.Fail("too many stores");
  ChangeStore s;
  if (!TargetOf(r, w, &s.target)) return false;
  if (r.rest().substr(0, 8) == "planned ") {
    // A planned store made: the plan's, to the same target.
    std::vector<std::string_view> p;
    std::uint64_t index = 0;
    if (!Keyword(r, "planned", &p, 2)) return false;
    if (!Number(p[1], 10, rec->plan.size(), &index) || index == 0 || !(rec->plan[index - 1].target == s.target)) {
      return r.Fail("a planned store of another form or target");
    }
    s.planned = static_cast<std::size_t>(index);
    rec->stores.push_back(std::move(s));
    return true;
  }
  std::optional<std::vector<std::uint8_t>> after;
  if (!Content(r, "before", true, &s.before) || !Content(r, "after", false, &after)) return false;
  s.after = std::move(*after);
  rec->stores.push_back(std::move(s));
  return true;
}

// One entry's body after the head, in its place among the others.
bool Entry(Reader& r, ChangeRecord* rec) {
  std::string_view line;
  std::vector<std::string_view> w;
  if (!r.Line(&line) || !r.Words(line, &w, 1, true)) return false;
  const bool settling = rec->kept || !rec->undone.empty() || !rec->done.empty();
  if (w[0] == "plan") {
    if (!rec->plan.empty() || !rec->stores.empty() || settling) return r.Fail("a plan out of its place");
    return Plan(r, w, rec);
  }
  if (w[0] == "store") {
    if (settling) return r.Fail("a store out of its place");
    return Store(r, w, rec);
  }
  std::uint64_t n = 0;
  if (w[0] == "keep") {
    std::uint64_t time = 0;
    if (settling || w.size() != 4 || !Number(w[1], 10, rec->stores.size(), &n) || (w[2] != "0" && w[2] != "1") ||
        !Number(w[3], 10, UINT64_MAX, &time)) {
      return r.Fail("a keep entry of another form or place");
    }
    rec->kept = static_cast<std::size_t>(n);
    rec->kept_reboot = w[2] == "1";
    rec->kept_time = time;
    return true;
  }
  if (w[0] == "undone") {
    // Falls by at least one each time, and never into the stores kept.
    if (!rec->plan.empty() || !rec->done.empty() || w.size() != 2 || !Number(w[1], 10, kChangeRecordMaxStores, &n) ||
        n == 0 || n - 1 < rec->FirstOpen() || n - 1 >= rec->EndOpen()) {
      return r.Fail("an undone entry of another form or place");
    }
    rec->undone.push_back(static_cast<std::size_t>(n));
    return true;
  }
  if (w[0] == "done") {
    if (rec->plan.empty() || !rec->undone.empty() || w.size() != 2 || !Number(w[1], 10, rec->plan.size(), &n) ||
        n <= rec->PlanMade()) {
      return r.Fail("a done entry of another form or place");
    }
    rec->done.push_back(static_cast<std::size_t>(n));
    return true;
  }
  return r.Fail("an entry of an unknown kind");
}

// The frame at the front of `rest`: its body, and the frame's whole length. kTorn when the text
// ends inside it (the last entry, cut in its writing).
enum class Frame { kWhole, kTorn, kDamaged };
constexpr std::size_t kMaxFrameLine = 48;

Frame FrameAt(std::string_view rest, std::string_view* body, std::size_t* length, const char** why) {
  const std::size_t end = rest.substr(0, kMaxFrameLine).find('\n');
  if (end == std::string_view::npos) {
    if (rest.size() < kMaxFrameLine && std::string_view("entry ").substr(0, rest.size()) == rest.substr(0, 6)) {
      return Frame::kTorn;
    }
    *why = "an entry's line of another form";
    return Frame::kDamaged;
  }
  const std::string_view line = rest.substr(0, end);
  const std::size_t blank = line.rfind(' ');
  std::uint64_t size = 0, check = 0;
  if (line.substr(0, 6) != "entry " || blank == std::string_view::npos || blank < 6 ||
      !Number(line.substr(6, blank - 6), 10, kChangeRecordMaxBytes, &size) || line.size() - blank - 1 != 8 ||
      !Number(line.substr(blank + 1), 16, 0xFFFFFFFFu, &check)) {
    *why = "an entry's line of another form";
    return Frame::kDamaged;
  }
  if (size > rest.size() - end - 1) return Frame::kTorn;
  *body = rest.substr(end + 1, static_cast<std::size_t>(size));
  *length = end + 1 + static_cast<std::size_t>(size);
  if (Crc(*body) != check) {
    if (*length == rest.size()) return Frame::kTorn;
    *why = "an entry's check does not match";
    return Frame::kDamaged;
  }
  return Frame::kWhole;
}

}  // namespace

std::string ChangeRecordName(const ChangeChip& chip) {
  return std::string(kPrefix) + Hex(chip.domain, 4) + "-" + Hex(chip.bus, 2) + "-" + Hex(chip.device, 2);
}

std::optional<ChangeChip> ChipOfChangeRecordName(std::string_view name) {
  if (name.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
  return ChipOf(name.substr(kPrefix.size()), '-');
}

std::string ChangeHeadEntry(const ChangeRecord& record) {
  std::string text = "head\nchip " + Hex(record.chip.domain, 4) + ":" + Hex(record.chip.bus, 2) + ":" +
                     Hex(record.chip.device, 2);
  text += "\nids " + Hex(record.vendor_id, 4) + " " + Hex(record.device_id, 4) + " " + Hex(record.subsys_vendor_id, 4) +
          " " + Hex(record.subsys_id, 4);
  text += "\nmac " + record.mac;
  text += std::string(record.reboot ? "\nreboot 1 " : "\nreboot 0 ") + std::to_string(record.time) + "\n";
  return Framed(text);
}

void ChangeEntry::Add(std::string_view text) {
  if (!pieces_.empty() && pieces_.back().text != kContent) {
    texts_[pieces_.back().text] += text;  // lines in a row are one piece
    return;
  }
  pieces_.push_back({texts_.size(), {}});
  texts_.emplace_back(text);
}

void ChangeEntry::Add(std::span<const std::uint8_t> content) {
  // A content shorter than a page is written with the lines around it, in the same write.
  constexpr std::size_t kApart = 4096;
  if (content.size() < kApart) {
    Add(std::string_view(reinterpret_cast<const char*>(content.data()), content.size()));
    return;
  }
  pieces_.push_back({kContent, content});
}

std::vector<std::string_view> ChangeEntry::Pieces() const {
  std::vector<std::string_view> out;
  for (const Piece& p : pieces_) {
    out.push_back(p.text != kContent ? std::string_view(texts_[p.text])
                                     : std::string_view(reinterpret_cast<const char*>(p.content.data()), p.content.size()));
  }
  return out;
}

std::string ChangeEntry::Frame() const {
  std::size_t length = 0;
  std::uint32_t reg = 0xFFFFFFFFu;
  for (std::string_view piece : Pieces()) {
    length += piece.size();
    reg = CrcUpdate(reg, piece);
  }
  return FrameLine(length, ~reg);
}

std::string ChangeEntry::Whole() const {
  std::string text = Frame();
  for (std::string_view piece : Pieces()) text += piece;
  return text;
}

ChangeEntry ChangePlanPieces(const std::vector<ChangeStore>& plan) {
  ChangeEntry entry;
  entry.Add("plan " + std::to_string(plan.size()) + "\n");
  for (const ChangeStore& s : plan) {
    entry.Add(TargetLine("target", s.target));
    AddContent(&entry, "after", s.after);
  }
  return entry;
}

ChangeEntry ChangeStorePieces(const ChangeStore& store) {
  ChangeEntry entry;
  entry.Add(TargetLine("store", store.target));
  if (store.planned != 0) {
    entry.Add("planned " + std::to_string(store.planned) + "\n");
    return entry;
  }
  if (store.before) {
    AddContent(&entry, "before", *store.before);
  } else {
    entry.Add("before none\n");
  }
  AddContent(&entry, "after", store.after);
  return entry;
}

std::string ChangePlanEntry(const std::vector<ChangeStore>& plan) { return ChangePlanPieces(plan).Whole(); }

std::string ChangeStoreEntry(const ChangeStore& store) { return ChangeStorePieces(store).Whole(); }

std::string ChangeKeepEntry(std::size_t kept, bool reboot, std::uint64_t time) {
  return Framed("keep " + std::to_string(kept) + (reboot ? " 1 " : " 0 ") + std::to_string(time) + "\n");
}

std::string ChangeUndoneEntry(std::size_t first) { return Framed("undone " + std::to_string(first) + "\n"); }

std::string ChangeDoneEntry(std::size_t count) { return Framed("done " + std::to_string(count) + "\n"); }

std::string EncodeChangeRecord(const ChangeRecord& record) {
  std::string text = ChangeHeadEntry(record);
  if (!record.plan.empty()) text += ChangePlanEntry(record.plan);
  for (const ChangeStore& s : record.stores) text += ChangeStoreEntry(s);
  if (record.kept) text += ChangeKeepEntry(*record.kept, record.kept_reboot, record.kept_time);
  for (std::size_t n : record.undone) text += ChangeUndoneEntry(n);
  for (std::size_t n : record.done) text += ChangeDoneEntry(n);
  return text;
}

DecodedChangeRecord ReadChangeRecord(std::string_view text) {
  DecodedChangeRecord out;
  const auto refuse = [&](const char* reason) {
    out.record.reset();
    out.why = reason;
    return out;
  };
  if (text.size() > kChangeRecordMaxBytes) return refuse("longer than a record may be");
  ChangeRecord rec;
  std::size_t at = 0;
  bool head = false;
  while (at < text.size()) {
    std::string_view body;
    std::size_t length = 0;
    const char* why = "";
    const Frame frame = FrameAt(text.substr(at), &body, &length, &why);
    if (frame == Frame::kTorn) break;
    if (frame == Frame::kDamaged) return refuse(why);
    Reader r(body);
    if (!(head ? Entry(r, &rec) : Head(r, &rec))) return refuse(r.why());
    if (!r.rest().empty()) return refuse("bytes after an entry's end");
    head = true;
    at += length;
  }
  out.whole = at;
  if (!head) {
    out.empty = true;
    out.why = "not even its head was written whole";
    return out;
  }
  out.record = std::move(rec);
  return out;
}

std::optional<ChangeRecord> DecodeChangeRecord(std::string_view text, std::string* why) {
  DecodedChangeRecord d = ReadChangeRecord(text);
  if (!d.record && why != nullptr) *why = d.why;
  return std::move(d.record);
}
