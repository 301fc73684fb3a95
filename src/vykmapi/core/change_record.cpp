#include "vykmapi/core/change_record.h"

#include <cctype>
#include <charconv>
#include <cstdio>

#include "runtime/crc32_table.h"

namespace {

constexpr std::string_view kHead = "skelder device change 1";
constexpr std::string_view kPrefix = "change.";
constexpr std::size_t kMaxLine = 4096;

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

std::uint32_t Crc(std::string_view bytes) {
  return ~skelder::runtime::Crc32Update(0xFFFFFFFFu, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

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

std::optional<ChangeRecord> Decode(Reader& r) {
  ChangeRecord rec;
  std::string_view line;
  std::vector<std::string_view> w;
  if (!r.Line(&line) || line != kHead) return r.Fail("not a change record"), std::nullopt;
  if (!Keyword(r, "chip", &w, 2)) return std::nullopt;
  const std::optional<ChangeChip> chip = ChipOf(w[1], ':');
  if (!chip) return r.Fail("a chip of another form"), std::nullopt;
  rec.chip = *chip;
  if (!Keyword(r, "ids", &w, 5)) return std::nullopt;
  std::uint32_t* ids[] = {&rec.vendor_id, &rec.device_id, &rec.subsys_vendor_id, &rec.subsys_id};
  for (std::size_t i = 0; i < 4; ++i) {
    if (w[i + 1].size() != 4 || !Field(w[i + 1], 16, 0xFFFF, ids[i])) return r.Fail("an id of another form"), std::nullopt;
  }
  if (!Keyword(r, "mac", &w, 2)) return std::nullopt;
  std::uint64_t mac = 0;
  if (w[1].size() != 12 || !Number(w[1], 16, 0xFFFFFFFFFFFFull, &mac)) return r.Fail("a MAC of another form"), std::nullopt;
  rec.mac = std::string(w[1]);
  if (!Keyword(r, "reboot", &w, 2)) return std::nullopt;
  if (w[1] != "0" && w[1] != "1") return r.Fail("a reboot word of another form"), std::nullopt;
  rec.reboot = w[1] == "1";
  while (true) {
    if (!r.Line(&line) || !r.Words(line, &w, 2, true)) return std::nullopt;
    if (w[0] == "check") break;
    if (w[0] != "store" || w.size() < 4) return r.Fail("a line out of its place"), std::nullopt;
    if (rec.stores.size() == kChangeRecordMaxStores) return r.Fail("too many stores"), std::nullopt;
    if (w.size() - 4 > kChangeTargetMaxNumbers) return r.Fail("a target of too many numbers"), std::nullopt;
    ChangeStore s;
    if (!NameWord(w[1]) || !NameWord(w[2])) return r.Fail("a target's name of another form"), std::nullopt;
    s.target.kind = std::string(w[1]);
    s.target.family = std::string(w[2]);
    if (!Field(w[3], 10, 0xFFFF, &s.target.function)) return r.Fail("a function of another form"), std::nullopt;
    for (std::size_t i = 4; i < w.size(); ++i) {
      std::uint64_t n = 0;
      if (!Number(w[i], 10, UINT64_MAX, &n)) return r.Fail("a target's number of another form"), std::nullopt;
      s.target.numbers.push_back(n);
    }
    std::optional<std::vector<std::uint8_t>> after;
    if (!Content(r, "before", true, &s.before) || !Content(r, "after", false, &after)) return std::nullopt;
    s.after = std::move(*after);
    rec.stores.push_back(std::move(s));
  }
  if (w.size() != 2 || w[1].size() != 8) return r.Fail("a check of another form"), std::nullopt;
  if (!r.rest().empty()) return r.Fail("bytes after the check"), std::nullopt;
  return rec;
}

}  // namespace

std::string ChangeRecordName(const ChangeChip& chip) {
  return std::string(kPrefix) + Hex(chip.domain, 4) + "-" + Hex(chip.bus, 2) + "-" + Hex(chip.device, 2);
}

std::optional<ChangeChip> ChipOfChangeRecordName(std::string_view name) {
  if (name.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
  return ChipOf(name.substr(kPrefix.size()), '-');
}

std::string EncodeChangeRecord(const ChangeRecord& record) {
  std::string text(kHead);
  text += "\nchip " + Hex(record.chip.domain, 4) + ":" + Hex(record.chip.bus, 2) + ":" + Hex(record.chip.device, 2);
  text += "\nids " + Hex(record.vendor_id, 4) + " " + Hex(record.device_id, 4) + " " + Hex(record.subsys_vendor_id, 4) +
          " " + Hex(record.subsys_id, 4);
  text += "\nmac " + record.mac;
  text += record.reboot ? "\nreboot 1\n" : "\nreboot 0\n";
  for (const ChangeStore& s : record.stores) {
    text += "store " + s.target.kind + " " + s.target.family + " " + std::to_string(s.target.function);
    for (std::uint64_t n : s.target.numbers) text += " " + std::to_string(n);
    if (s.before) {
      text += "\nbefore " + std::to_string(s.before->size()) + "\n";
      text.append(s.before->begin(), s.before->end());
    } else {
      text += "\nbefore none";
    }
    text += "\nafter " + std::to_string(s.after.size()) + "\n";
    text.append(s.after.begin(), s.after.end());
    text += "\n";
  }
  text += "check " + Hex(Crc(text), 8) + "\n";
  return text;
}

std::optional<ChangeRecord> DecodeChangeRecord(std::string_view text, std::string* why) {
  const auto refuse = [&](const char* reason) -> std::optional<ChangeRecord> {
    if (why != nullptr) *why = reason;
    return std::nullopt;
  };
  if (text.size() > kChangeRecordMaxBytes) return refuse("longer than a record may be");
  // The check line is the last one: everything before it is what its word covers.
  if (text.size() < 16 || text.back() != '\n') return refuse("not one whole record");
  const std::size_t check = text.rfind("\ncheck ", text.size() - 2);
  if (check == std::string_view::npos || text.size() - check != 16) return refuse("no check at its end");
  std::uint64_t word = 0;
  if (!Number(text.substr(check + 7, 8), 16, 0xFFFFFFFFu, &word) || word != Crc(text.substr(0, check + 1))) {
    return refuse("its check does not match");
  }
  Reader r(text);
  std::optional<ChangeRecord> record = Decode(r);
  if (!record) return refuse(r.why());
  return record;
}
