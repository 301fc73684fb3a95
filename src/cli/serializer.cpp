#include "cli/serializer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "cli/cmd_status.h"
#include "cli/console.h"

namespace skelder::cli {
namespace {

constexpr const char* kStarRow = "****************************************************\n";

// The pieces of one writer's operation (a field with its name and value, say), gathered and
// written to the stream when the outermost operation ends, or sooner once about a page of them is
// held (a whole list answer gathered is written in a few writes, not one for each field, and never
// held whole); outside one, each piece goes at once. The order of everything on the stream is the
// order of the pieces: any other text for the stream first writes the pieces before it.
constexpr std::size_t kPiecesWriteBytes = 4096;

// The gathered pieces: bytes appended with one room check for all the pieces of a field.
class Pieces {
 public:
  Pieces() = default;
  ~Pieces() { delete[] mData; }
  Pieces(const Pieces&) = delete;
  Pieces& operator=(const Pieces&) = delete;

  const char* data() const { return mData; }
  std::size_t size() const { return mSize; }
  bool empty() const { return mSize == 0; }
  void clear() { mSize = 0; }

  // Appends the texts one after the other (an empty one copies nothing: before the first room
  // is made there is no buffer, and an empty view may point nowhere).
  template <typename... Texts>
  [[gnu::always_inline]] void Append(const Texts&... texts) {
    const std::size_t total = (std::size_t{0} + ... + texts.size());
    if (total == 0) return;
    if (mCapacity - mSize < total) Grow(total);
    char* out = mData + mSize;
    ((texts.empty() ? void() : (std::memcpy(out, texts.data(), texts.size()), out += texts.size(), void())), ...);
    mSize += total;
  }

 private:
  // Room for `more` bytes after those held, the held ones kept.
  void Grow(std::size_t more) {
    const std::size_t capacity = std::max({2 * mCapacity, mSize + more, 2 * kPiecesWriteBytes});
    auto* data = new char[capacity];
    if (mSize != 0) std::memcpy(data, mData, mSize);
    delete[] mData;
    mData = data;
    mCapacity = capacity;
  }

  char* mData = nullptr;
  std::size_t mSize = 0;
  std::size_t mCapacity = 0;
};

thread_local Pieces t_pieces;
thread_local int t_gathering = 0;

void WritePieces() {
  Pieces& pieces = t_pieces;
  if (pieces.empty()) return;
  std::fwrite(pieces.data(), 1, pieces.size(), ConsoleStream());
  pieces.clear();
}

// Console text written while pieces are gathered goes after them.
[[maybe_unused]] const bool gConsoleTextAfterPieces = (SetBeforeConsoleText(&WritePieces), true);

class Gathered {
 public:
  Gathered() { ++t_gathering; }
  ~Gathered() {
    if (--t_gathering == 0 || t_pieces.size() >= kPiecesWriteBytes) WritePieces();
  }
  Gathered(const Gathered&) = delete;
  Gathered& operator=(const Gathered&) = delete;
};

void Put(std::string_view text) {
  if (t_gathering != 0) {
    t_pieces.Append(text);
  } else {
    std::fwrite(text.data(), 1, text.size(), ConsoleStream());
  }
}

void Print(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Print(const char* format, ...) {
  WritePieces();
  va_list args;
  va_start(args, format);
  std::vfprintf(ConsoleStream(), format, args);
  va_end(args);
}

const char* BoolText(bool value) { return value ? "true" : "false"; }

// A number in decimal (or lower-case hexadecimal), as printf's %d, %u and %x write it, made in
// `text`; the number's length.
template <typename Number>
std::size_t NumberText(char (&text)[24], Number value, int base = 10) {
  const std::to_chars_result end = std::to_chars(text, text + sizeof text, value, base);
  return static_cast<std::size_t>(end.ptr - text);
}

// XML needs its special characters replaced; text answers show control bytes as escapes.
std::string Value(bool xml, const std::string& text) { return xml ? XmlEscape(text) : TextEscape(text, false); }

// The bytes both escapes leave as they are (1; the others 0): printable ASCII but XML's special
// characters.
[[maybe_unused]] constexpr std::array<unsigned char, 256> kStandingBytes = [] {
  std::array<unsigned char, 256> standing{};
  for (int b = 0x20; b <= 0x7E; ++b) standing[static_cast<std::size_t>(b)] = 1;
  for (const char c : {'&', '<', '>', '"', '\''}) standing[static_cast<unsigned char>(c)] = 0;
  return standing;
}();

#if defined(__SSE2__)
// Whether the 16 bytes of `v` all stand (no signed byte below 0x20 or above 0x7E, none of XML's
// special characters).
[[gnu::always_inline]] inline bool SixteenStand(__m128i v) {
  const __m128i outside = _mm_or_si128(_mm_cmplt_epi8(v, _mm_set1_epi8(0x20)), _mm_cmpgt_epi8(v, _mm_set1_epi8(0x7E)));
  // '&' (0x26) and '\'' (0x27) are the only bytes that are 0x27 with the lowest bit set, '<' (0x3C)
  // and '>' (0x3E) the only ones that are 0x3E with the second bit set.
  static_assert('&' == 0x26 && '\'' == 0x27 && '<' == 0x3C && '>' == 0x3E);
  const __m128i special = _mm_or_si128(
      _mm_or_si128(_mm_cmpeq_epi8(_mm_or_si128(v, _mm_set1_epi8(0x01)), _mm_set1_epi8(0x27)),
                   _mm_cmpeq_epi8(_mm_or_si128(v, _mm_set1_epi8(0x02)), _mm_set1_epi8(0x3E))),
      _mm_cmpeq_epi8(v, _mm_set1_epi8('"')));
  return _mm_movemask_epi8(_mm_or_si128(outside, special)) == 0;
}

[[gnu::always_inline]] inline std::uint64_t Load8(const unsigned char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}
[[gnu::always_inline]] inline std::uint32_t Load4(const unsigned char* bytes) {
  std::uint32_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}
#endif

// Whether both escapes leave the text as it is: printable ASCII only, none of XML's special
// characters (most names and values of an answer). Sixteen bytes are looked at in one step: a
// longer text in steps of sixteen, the last overlapping the one before it; a shorter one as two
// overlapping halves (a byte looked at twice stands or not the same), the room left filled with
// spaces.
bool StandsAsItIs(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
#if defined(__SSE2__)
  constexpr std::uint64_t kSpaces = 0x2020202020202020ull;
  if (size >= 16) {
    for (std::size_t at = 0; at + 16 < size; at += 16) {
      if (!SixteenStand(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at)))) return false;
    }
    return SixteenStand(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + size - 16)));
  }
  std::uint64_t low = kSpaces;
  std::uint64_t high = kSpaces;
  if (size >= 8) {
    low = Load8(bytes);
    high = Load8(bytes + size - 8);
  } else if (size >= 4) {
    low = (kSpaces << 32) | Load4(bytes);
    high = (kSpaces << 32) | Load4(bytes + size - 4);
  } else if (size != 0) {
    // The first, middle and last bytes: every byte of a text of one to three.
    low = (kSpaces << 24) | (std::uint64_t{bytes[size - 1]} << 16) | (std::uint64_t{bytes[size / 2]} << 8) | bytes[0];
  }
  return SixteenStand(_mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low)));
#else
  unsigned standing = 1;
  for (std::size_t at = 0; at < size; ++at) standing &= kStandingBytes[bytes[at]];
  return standing != 0;
#endif
}

// StandsAsItIs for a text held in a string. One shorter than sixteen bytes is looked at in one
// step of sixteen where its room holds that many (a room for fifteen characters and the closing
// zero, as a string's own buffer has): the bytes past its end are taken as spaces, whatever the
// room holds there.
bool StandsAsItIs(const std::string& text) {
#if defined(__SSE2__)
  const std::size_t size = text.size();
  if (size < 16 && text.capacity() >= 15) {
    alignas(16) static constexpr unsigned char kKeep[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                            0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const __m128i keep = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kKeep + 16 - size));
    const __m128i room = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data()));
    return SixteenStand(_mm_or_si128(_mm_and_si128(keep, room), _mm_andnot_si128(keep, _mm_set1_epi8(' '))));
  }
#endif
  return StandsAsItIs(std::string_view(text));
}

// `before`, the text as Value gives it, then `after` (the pieces of one field while gathering).
void PutValue(bool xml, std::string_view before, const std::string& text, std::string_view after) {
  if (t_gathering == 0) {
    Put(before);
    if (StandsAsItIs(text)) {
      Put(text);
    } else {
      Put(Value(xml, text));
    }
    Put(after);
    return;
  }
  // A text that needs escaping goes in as its escaped form.
  Pieces& pieces = t_pieces;
  if (StandsAsItIs(text)) {
    pieces.Append(before, std::string_view(text), after);
  } else {
    pieces.Append(before, std::string_view(Value(xml, text)), after);
  }
}

// `open`, the name, `middle`, the value (both as Value gives them), then `close`, while gathering:
// one field's pieces in one go. `valueStands`: the value is known to stand as it is (a number,
// a bool's word).
template <class Value>
[[gnu::always_inline]] inline void PutNamedValue(bool xml, std::string_view open, const std::string& name,
                                                 std::string_view middle, const Value& value,
                                                 std::string_view close, bool valueStands = false) {
  if (StandsAsItIs(name) && (valueStands || StandsAsItIs(value))) {
    t_pieces.Append(open, std::string_view(name), middle, std::string_view(value), close);
    return;
  }
  PutValue(xml, open, name, middle);
  PutValue(xml, "", std::string(value), close);
}

}  // namespace

namespace {

bool Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 sequence at `at` (1 for an ASCII byte), or 0 when the
// bytes there are no such sequence (a stray or overlong form, a surrogate, a code point past
// U+10FFFF, a cut sequence).
std::size_t Utf8Length(const std::string& text, std::size_t at) {
  const auto b0 = static_cast<unsigned char>(text[at]);
  const std::size_t left = text.size() - at;
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  if (b0 < 0x80) return 1;
  if (b0 >= 0xC2 && b0 <= 0xDF) return left >= 2 && Continuation(byte(1)) ? 2 : 0;
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    if (left < 3 || !Continuation(byte(1)) || !Continuation(byte(2))) return 0;
    if (b0 == 0xE0 && byte(1) < 0xA0) return 0;  // overlong
    if (b0 == 0xED && byte(1) > 0x9F) return 0;  // surrogate
    return 3;
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    if (left < 4 || !Continuation(byte(1)) || !Continuation(byte(2)) || !Continuation(byte(3))) return 0;
    if (b0 == 0xF0 && byte(1) < 0x90) return 0;  // overlong
    if (b0 == 0xF4 && byte(1) > 0x8F) return 0;  // past U+10FFFF
    return 4;
  }
  return 0;
}

// The length of the UTF-8 sequence of an XML character at `at`, or 0 when the bytes there are
// no such character (no well-formed sequence, a control byte other than tab, LF and CR, DEL,
// U+FFFE or U+FFFF).
std::size_t XmlCharLength(const std::string& text, std::size_t at) {
  const auto b0 = static_cast<unsigned char>(text[at]);
  if (b0 < 0x80) return (b0 >= 0x20 && b0 != 0x7F) || b0 == '\t' || b0 == '\n' || b0 == '\r' ? 1 : 0;
  const std::size_t n = Utf8Length(text, at);
  if (n == 3 && b0 == 0xEF && static_cast<unsigned char>(text[at + 1]) == 0xBF &&
      static_cast<unsigned char>(text[at + 2]) >= 0xBE) {
    return 0;  // U+FFFE, U+FFFF
  }
  return n;
}

// A byte of the C1 control range.
bool C1Byte(unsigned char b) { return b >= 0x80 && b <= 0x9F; }

void AppendEscape(std::string& out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 0xF];
}

}  // namespace

std::string XmlEscape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const char c = text[at];
    switch (c) {
      case '&': out += "&amp;"; ++at; continue;
      case '<': out += "&lt;"; ++at; continue;
      case '>': out += "&gt;"; ++at; continue;
      case '"': out += "&quot;"; ++at; continue;
      case '\'': out += "&apos;"; ++at; continue;
      default: break;
    }
    const std::size_t n = XmlCharLength(text, at);
    if (n == 0) {
      // Device texts often carry control bytes or 0xFF padding; one '?' per byte keeps the
      // answer well formed and shows where they were.
      out += '?';
      ++at;
    } else {
      out.append(text, at, n);
      at += n;
    }
  }
  return out;
}

std::string TextEscape(const std::string& text, bool keepLineFeeds) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const char c = text[at];
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      const bool control = (byte < 0x20 && c != '\t' && !(keepLineFeeds && c == '\n')) || byte == 0x7F;
      if (control) {
        AppendEscape(out, byte);
      } else {
        out += c;
      }
      ++at;
      continue;
    }
    const std::size_t n = Utf8Length(text, at);
    if (n == 0) {
      // A byte of no UTF-8 sequence: a C1 control is escaped, any other byte stands.
      if (C1Byte(byte)) {
        AppendEscape(out, byte);
      } else {
        out += c;
      }
      ++at;
    } else if (n == 2 && byte == 0xC2 && C1Byte(static_cast<unsigned char>(text[at + 1]))) {
      // U+0080 to U+009F: both bytes of the pair escaped.
      AppendEscape(out, byte);
      AppendEscape(out, static_cast<unsigned char>(text[at + 1]));
      at += 2;
    } else {
      out.append(text, at, n);
      at += n;
    }
  }
  return out;
}

AnswerBatch::AnswerBatch() { ++t_gathering; }

AnswerBatch::~AnswerBatch() {
  if (--t_gathering == 0) WritePieces();
}

std::uint32_t Serializer::BeginOutput(std::uint32_t mode) {
  mOutputMode = mode;
  if (!Writable()) return kCmdBadOutputMode;
  Put(Xml() ? "<?xml version=\"1.0\"?><output xmlns:esxcli=\"vykbrightwave\">\n" : kStarRow);
  return kCmdSuccess;
}

std::uint32_t Serializer::EndOutput() {
  if (Writable()) Put(Xml() ? "</output>\n" : kStarRow);
  mOutputMode = kOutputNone;
  return kCmdSuccess;
}

std::uint32_t Serializer::BeginList(std::uint32_t elementType) {
  if (!Writable()) return kCmdBadOutputMode;
  if (!Xml()) return kCmdSuccess;
  static constexpr const char* kOpen[] = {
      "<list type=\"string\">\n", "<list type=\"int\">\n", "<list type=\"bool\">\n",
      "<list type=\"structure\">\n"};
  if (elementType >= std::size(kOpen)) return kCmdBadOutputMode;
  Put(kOpen[elementType]);
  return kCmdSuccess;
}

std::uint32_t Serializer::EndList() {
  if (!Writable()) return kCmdBadOutputMode;
  if (Xml()) Put("</list>\n");
  return kCmdSuccess;
}

std::uint32_t Serializer::WriteStringList(const std::vector<std::string>& items) {
  if (!Writable()) return kCmdBadOutputMode;
  for (const std::string& item : items) {
    if (Xml()) {
      PutValue(true, "<string>", item, "</string>");
    } else {
      PutValue(false, "", item, ",");
    }
  }
  if (!Xml()) Put("\n");
  return kCmdSuccess;
}

std::uint32_t Serializer::WriteIntList(const std::vector<int>& items) {
  if (!Writable()) return kCmdBadOutputMode;
  for (int item : items) Print(Xml() ? "<int>%d</int>" : "%d,", item);
  if (!Xml()) Put("\n");
  return kCmdSuccess;
}

std::uint32_t Serializer::WriteBoolList(const std::vector<bool>& items) {
  if (!Writable()) return kCmdBadOutputMode;
  for (bool item : items) Print(Xml() ? "<bool>%s</bool>" : "%s,", BoolText(item));
  if (!Xml()) Put("\n");
  return kCmdSuccess;
}

std::uint32_t Serializer::BeginStructure(const std::string& typeName) {
  if (!Writable()) return kCmdBadOutputMode;
  const Gathered gathered;
  if (Xml()) {
    PutValue(true, "<structure typeName=\"", typeName, "\">\n");
  } else {
    PutValue(false, "", typeName, ":\n");
  }
  return kCmdSuccess;
}

std::uint32_t Serializer::EndStructure() {
  if (!Writable()) return kCmdBadOutputMode;
  if (Xml()) Put("</structure>\n");
  return kCmdSuccess;
}

std::uint32_t Serializer::BeginField(const std::string& name) {
  if (!Writable()) return kCmdBadOutputMode;
  const Gathered gathered;
  if (Xml()) {
    PutValue(true, "<field name=\"", name, "\">\n");
  } else {
    PutValue(false, "", name, ": ");
  }
  return kCmdSuccess;
}

std::uint32_t Serializer::EndField() {
  if (!Writable()) return kCmdBadOutputMode;
  if (Xml()) Put("</field>\n");
  return kCmdSuccess;
}

std::uint32_t Serializer::WriteStringField(const std::string& name, const std::string& value) {
  if (!Writable()) return kCmdBadOutputMode;
  const Gathered gathered;
  if (Xml()) {
    PutNamedValue(true, "<field name=\"", name, "\">\n<string>", value, "</string></field>\n");
  } else {
    PutNamedValue(false, "", name, ": ", value, "\n");
  }
  return kCmdSuccess;
}

namespace {

// The number as an int field of `kind` writes it (nothing for an unknown kind).
std::string_view IntText(char (&text)[24], bool xml, std::uint64_t value, std::uint32_t kind) {
  const auto low = static_cast<std::uint32_t>(value);
  std::size_t length = 0;
  switch (kind) {
    case kIntS32: length = NumberText(text, static_cast<std::int32_t>(low)); break;
    case kIntU32: length = NumberText(text, low); break;
    case kIntS64: length = NumberText(text, static_cast<std::int64_t>(value)); break;
    case kIntU64: length = NumberText(text, value); break;
    case kIntHex32: length = xml ? NumberText(text, static_cast<std::int32_t>(low)) : NumberText(text, low, 16); break;
    default: break;  // an unknown kind: the field holds no value
  }
  return {text, length};
}

}  // namespace

std::uint32_t Serializer::WriteIntField(const std::string& name, std::uint64_t value, std::uint32_t kind) {
  if (!Writable()) return kCmdBadOutputMode;
  const Gathered gathered;
  const bool xml = Xml();
  char text[24];
  const bool known = kind <= kIntHex32;
  const std::string_view number = IntText(text, xml, value, kind);
  const std::string_view close = xml ? (known ? "</int></field>\n" : "</field>\n") : (known ? "\n" : "");
  if (xml) {
    PutNamedValue(true, "<field name=\"", name, known ? "\">\n<int>" : "\">\n", number, close, true);
  } else {
    PutNamedValue(false, "", name, ": ", number, close, true);
  }
  return kCmdSuccess;
}

std::uint32_t Serializer::WriteBoolField(const std::string& name, bool value) {
  if (!Writable()) return kCmdBadOutputMode;
  const Gathered gathered;
  if (Xml()) {
    PutNamedValue(true, "<field name=\"", name, "\">\n<bool>", std::string_view(BoolText(value)),
                  "</bool></field>\n", true);
  } else {
    PutNamedValue(false, "", name, ": ", std::string_view(BoolText(value)), "\n", true);
  }
  return kCmdSuccess;
}

std::string Serializer::StructureOpening(const std::string& typeName) const {
  if (!Writable()) return {};
  const bool xml = Xml();
  const std::string name = StandsAsItIs(typeName) ? typeName : Value(xml, typeName);
  return xml ? "<structure typeName=\"" + name + "\">\n" : name + ":\n";
}

std::string Serializer::StructureClosing() const {
  if (!Writable() || !Xml()) return {};
  return "</structure>\n";
}

std::string Serializer::FieldOpening(std::uint32_t type, const std::string& name) const {
  if (!Writable()) return {};
  const bool xml = Xml();
  const std::string written = StandsAsItIs(name) ? name : Value(xml, name);
  if (!xml) return written + ": ";
  const char* element = type == kListInt ? "<int>" : type == kListBool ? "<bool>" : "<string>";
  return "<field name=\"" + written + "\">\n" + element;
}

std::string Serializer::FieldClosing(std::uint32_t type) const {
  if (!Writable()) return {};
  if (!Xml()) return "\n";
  return type == kListInt ? "</int></field>\n" : type == kListBool ? "</bool></field>\n" : "</string></field>\n";
}

std::uint32_t Serializer::WriteFramedStructure(const std::string* fixed, const FramedValue* values,
                                               std::size_t count) {
  if (!Writable()) return kCmdBadOutputMode;
  const Gathered gathered;
  const bool xml = Xml();
  Pieces& pieces = t_pieces;
  for (std::size_t i = 0; i < count; ++i) {
    const FramedValue& v = values[i];
    if (v.text != nullptr) {
      if (StandsAsItIs(*v.text)) {
        pieces.Append(std::string_view(fixed[i]), std::string_view(*v.text));
      } else {
        pieces.Append(std::string_view(fixed[i]), std::string_view(Value(xml, *v.text)));
      }
    } else if (v.isBool) {
      pieces.Append(std::string_view(fixed[i]), std::string_view(BoolText(v.flag)));
    } else {
      char text[24];
      pieces.Append(std::string_view(fixed[i]), IntText(text, xml, v.number, v.intKind));
    }
  }
  pieces.Append(std::string_view(fixed[count]));
  return kCmdSuccess;
}

std::uint32_t Serializer::WriteFormattedValue(std::uint32_t maxLength, const char* format, ...) {
  const std::size_t size = static_cast<std::size_t>(maxLength) + 1;
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[size]());
  if (!buffer) return kCmdNoMemory;
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer.get(), size, format, args);
  va_end(args);
  if (!Writable()) return kCmdBadOutputMode;
  // The one value that spans lines (a whole report) keeps its line feeds in a text answer.
  const std::string value = buffer.get();
  Print(Xml() ? "<string>%s</string>" : "%s", (Xml() ? XmlEscape(value) : TextEscape(value, true)).c_str());
  return kCmdSuccess;
}

}  // namespace skelder::cli
