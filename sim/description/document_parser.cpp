#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "sim/description/document.h"

namespace skelder::sim {
namespace {

// Deeper documents are left to Document::parse, which keeps no stack of calls.
constexpr int kMaxDepth = 100;
// Integers of up to this many digits fit both kinds of number.
constexpr std::size_t kMaxDigits = 18;

// Reads the plain part of JSON; every function says false at the first byte it does not take,
// and the caller then leaves the whole text to Document::parse.
class QuickReader {
 public:
  explicit QuickReader(std::string_view text) : at_(text.data()), end_(text.data() + text.size()) {}

  bool Whole(Document* out) {
    SkipBlanks();
    if (!Value(out, 0)) return false;
    SkipBlanks();
    return at_ == end_;
  }

 private:
  void SkipBlanks() {
    while (at_ != end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t')) ++at_;
  }

  bool Next(char c) const { return at_ != end_ && *at_ == c; }

  // A value ends before whatever follows it; the caller checks that byte.
  bool Value(Document* out, int depth) {
    if (at_ == end_) return false;
    switch (*at_) {
      case '{': return Object(out, depth);
      case '[': return Array(out, depth);
      case '"': {
        std::string text;
        if (!Text(&text)) return false;
        *out = Document(std::move(text));
        return true;
      }
      case 't': return Word("true", Document(true), out);
      case 'f': return Word("false", Document(false), out);
      case 'n': return Word("null", Document(nullptr), out);
      default: return Number(out);
    }
  }

  bool Object(Document* out, int depth) {
    if (depth == kMaxDepth) return false;
    *out = Document(Document::value_t::object);
    Document::object_t& members = *out->get_ptr<Document::object_t*>();
    return Items('}', [&] {
      std::string key;
      if (!Next('"') || !Text(&key)) return false;
      SkipBlanks();
      if (!Next(':')) return false;
      ++at_;
      SkipBlanks();
      Document value;
      // A key given twice: the full parser decides which value counts.
      return Value(&value, depth + 1) && members.emplace(std::move(key), std::move(value)).second;
    });
  }

  bool Array(Document* out, int depth) {
    if (depth == kMaxDepth) return false;
    *out = Document(Document::value_t::array);
    Document::array_t& items = *out->get_ptr<Document::array_t*>();
    return Items(']', [&] {
      items.emplace_back();
      return Value(&items.back(), depth + 1);
    });
  }

  // The items of an object or an array, from its opening byte to `close`; `item` reads one.
  template <typename Item>
  bool Items(char close, Item item) {
    ++at_;
    SkipBlanks();
    if (Next(close)) {
      ++at_;
      return true;
    }
    for (;;) {
      if (!item()) return false;
      SkipBlanks();
      if (Next(close)) {
        ++at_;
        return true;
      }
      if (!Next(',')) return false;
      ++at_;
      SkipBlanks();
    }
  }

  // A string of printable ASCII without escapes, from its opening quote.
  bool Text(std::string* text) {
    const char* start = ++at_;
    for (; at_ != end_; ++at_) {
      const auto c = static_cast<unsigned char>(*at_);
      if (c == '"') {
        text->assign(start, at_);
        ++at_;
        return true;
      }
      if (c < 0x20 || c > 0x7e || c == '\\') return false;
    }
    return false;
  }

  bool Word(std::string_view word, Document value, Document* out) {
    if (static_cast<std::size_t>(end_ - at_) < word.size() || std::string_view(at_, word.size()) != word) return false;
    at_ += word.size();
    *out = std::move(value);
    return true;
  }

  // An integer; a fraction or an exponent stops at its first byte, which no caller takes.
  bool Number(Document* out) {
    const bool negative = *at_ == '-';
    if (negative) ++at_;
    const char* digits = at_;
    std::uint64_t n = 0;
    for (; at_ != end_ && *at_ >= '0' && *at_ <= '9'; ++at_) n = n * 10 + static_cast<std::uint64_t>(*at_ - '0');
    const auto count = static_cast<std::size_t>(at_ - digits);
    if (count == 0 || count > kMaxDigits || (count > 1 && *digits == '0')) return false;
    if (negative) {
      *out = Document(-static_cast<std::int64_t>(n));
    } else {
      *out = Document(n);
    }
    return true;
  }

  const char* at_;
  const char* end_;
};

}  // namespace

Document ParseDocument(std::string_view text) {
  Document doc;
  if (QuickReader(text).Whole(&doc)) return doc;
  doc = Document();
  return Document::parse(text);
}

// Without calls of its own: a document may nest deeper than the stack would hold.
bool SameDocument(const Document& a, const Document& b) {
  std::vector<std::pair<const Document*, const Document*>> pending{{&a, &b}};
  while (!pending.empty()) {
    const auto [x, y] = pending.back();
    pending.pop_back();
    if (x->type() != y->type() || x->size() != y->size()) return false;
    if (x->is_object()) {
      for (auto i = x->begin(), j = y->begin(); i != x->end(); ++i, ++j) {
        if (i.key() != j.key()) return false;
        pending.emplace_back(&*i, &*j);
      }
    } else if (x->is_array()) {
      for (std::size_t i = 0; i < x->size(); ++i) pending.emplace_back(&(*x)[i], &(*y)[i]);
    } else if (*x != *y) {
      return false;
    }
  }
  return true;
}

}  // namespace skelder::sim
