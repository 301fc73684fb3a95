#pragma once
// The writer of every command answer: esxcli XML (the plug-in form esxcli parses) or readable
// text for the "cli" command variants. A command body opens one output, writes one structure of
// fields, lists and nested structures, and closes the output; the form is chosen only here.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace skelder::cli {

enum OutputMode : std::uint32_t {
  kOutputNone = 0,
  kOutputXml = 1,
  kOutputText = 2,
};

enum ListType : std::uint32_t {
  kListString = 0,
  kListInt = 1,
  kListBool = 2,
  kListStructure = 3,
};

enum IntKind : std::uint32_t {
  kIntS32 = 0,
  kIntU32 = 1,
  kIntS64 = 2,
  kIntU64 = 3,
  kIntHex32 = 4,
};

// A value of a structure written with its fixed texts made before (WriteFramedStructure).
struct FramedValue {
  const std::string* text = nullptr;  // a string field's; null for a number or a bool
  std::uint64_t number = 0;
  std::uint32_t intKind = kIntU32;    // a number's kind (kIntS32 to kIntHex32)
  bool isBool = false;
  bool flag = false;
};

// Every operation answers 0, 12 (output mode neither XML nor text) or 42 (no memory).
class Serializer {
 public:
  Serializer() = default;
  virtual ~Serializer() = default;

  virtual std::uint32_t BeginOutput(std::uint32_t mode);
  virtual std::uint32_t EndOutput();
  virtual std::uint32_t BeginList(std::uint32_t elementType);
  virtual std::uint32_t EndList();
  virtual std::uint32_t WriteStringList(const std::vector<std::string>& items);
  virtual std::uint32_t WriteIntList(const std::vector<int>& items);
  virtual std::uint32_t WriteBoolList(const std::vector<bool>& items);
  virtual std::uint32_t BeginStructure(const std::string& typeName);
  virtual std::uint32_t EndStructure();
  virtual std::uint32_t BeginField(const std::string& name);
  virtual std::uint32_t EndField();
  virtual std::uint32_t WriteStringField(const std::string& name, const std::string& value);
  virtual std::uint32_t WriteIntField(const std::string& name, std::uint64_t value, std::uint32_t kind);
  virtual std::uint32_t WriteBoolField(const std::string& name, bool value);
  // A bare value element (between BeginField and EndField), cut at maxLength characters.
  virtual std::uint32_t WriteFormattedValue(std::uint32_t maxLength, const char* format, ...)
      __attribute__((format(printf, 3, 4)));

  std::uint32_t GetOutputMode() const { return mOutputMode; }

  // For many structures of the same plain fields (the rows of a list), their fixed texts made
  // once: what BeginStructure and EndStructure write, and what a field of `type` (kListString,
  // kListInt with an IntKind, kListBool) named `name` writes before its value and after it, the
  // name as the field writes it. Empty while the output mode is neither form.
  std::string StructureOpening(const std::string& typeName) const;
  std::string StructureClosing() const;
  std::string FieldOpening(std::uint32_t type, const std::string& name) const;
  std::string FieldClosing(std::uint32_t type) const;
  // One structure of such fields: `fixed[0]`, the first value, `fixed[1]`, ... the last value,
  // `fixed[count]`, each value as WriteStringField, WriteIntField (a known kind) or WriteBoolField
  // write it. Nothing while the output mode is neither form.
  std::uint32_t WriteFramedStructure(const std::string* fixed, const FramedValue* values, std::size_t count);

 private:
  bool Writable() const { return mOutputMode == kOutputXml || mOutputMode == kOutputText; }
  bool Xml() const { return mOutputMode == kOutputXml; }

  std::uint32_t mOutputMode = kOutputNone;
};

// While one is held, what the writer writes is gathered and written to the stream a page or so
// at a time and when the last one held ends (a list of many structures in a few writes, not one
// for each field); console text and a fatal message first write what was gathered before them.
class AnswerBatch {
 public:
  AnswerBatch();
  ~AnswerBatch();
  AnswerBatch(const AnswerBatch&) = delete;
  AnswerBatch& operator=(const AnswerBatch&) = delete;
};

// The text with the five XML special characters replaced by their entities, and every byte that
// cannot stand in an XML text (a control byte other than tab, LF and CR, DEL, a byte outside a
// well-formed UTF-8 sequence, U+FFFE and U+FFFF) written as '?'.
std::string XmlEscape(const std::string& text);

// The text as a text answer shows it: every control byte written as "\xNN" (two upper-case
// hexadecimal digits), so no device or staged text reaches the terminal as a control sequence:
// the C0 bytes (below 0x20 but the tab) and DEL 0x7F, the C1 bytes 0x80 to 0x9F that stand on
// their own, and the two bytes of each UTF-8 encoded C1 character (U+0080 to U+009F). With
// `keepLineFeeds` a line feed stands as it is (the one value that spans lines). Every other
// UTF-8 character (whatever bytes its encoding holds) and every other byte stands as it is.
std::string TextEscape(const std::string& text, bool keepLineFeeds);

}  // namespace skelder::cli
