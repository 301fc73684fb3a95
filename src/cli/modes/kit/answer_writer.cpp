#include "cli/modes/kit/answer_writer.h"

#include <cstring>
#include <utility>

#include "runtime/trace.h"

namespace skelder::cli::kit {

FieldValue StringField(std::string name, std::string text) {
  FieldValue f;
  f.name = std::move(name);
  f.text = std::move(text);
  return f;
}

FieldValue IntField(std::string name, std::uint64_t value, std::uint32_t intKind) {
  FieldValue f;
  f.name = std::move(name);
  f.kind = FieldValue::Kind::kInt;
  f.number = value;
  f.intKind = intKind;
  return f;
}

FieldValue BoolField(std::string name, bool flag) {
  FieldValue f;
  f.name = std::move(name);
  f.kind = FieldValue::Kind::kBool;
  f.flag = flag;
  return f;
}

FieldValue StringListField(std::string name, std::vector<std::string> items) {
  FieldValue f;
  f.name = std::move(name);
  f.kind = FieldValue::Kind::kStringList;
  f.items = std::move(items);
  return f;
}

FieldValue StructureListField(std::string name, std::string itemType, std::vector<FieldList> structures) {
  FieldValue f;
  f.name = std::move(name);
  f.kind = FieldValue::Kind::kStructureList;
  f.itemType = std::move(itemType);
  f.structures = std::move(structures);
  return f;
}

void WriteFields(Serializer& out, const FieldList& fields, const char* owner) {
  // Each field's trace line is asked for only while such lines are written (the lists write
  // thousands of fields).
  if (owner != nullptr && (GetTraceMask() & kTraceInformation) == 0) owner = nullptr;
  for (const FieldValue& f : fields) {
    switch (f.kind) {
      case FieldValue::Kind::kString:
        out.WriteStringField(f.name, f.text);
        if (owner != nullptr) TraceLevel(1, "%s: %s=%s", owner, f.name.c_str(), f.text.c_str());
        break;
      case FieldValue::Kind::kInt:
        out.WriteIntField(f.name, f.number, f.intKind);
        if (owner != nullptr) {
          TraceLevel(1, "%s: %s=%llu", owner, f.name.c_str(), static_cast<unsigned long long>(f.number));
        }
        break;
      case FieldValue::Kind::kBool:
        out.WriteBoolField(f.name, f.flag);
        if (owner != nullptr) TraceLevel(1, "%s: %s=%s", owner, f.name.c_str(), f.flag ? "true" : "false");
        break;
      case FieldValue::Kind::kStringList:
        out.BeginField(f.name);
        out.BeginList(kListString);
        out.WriteStringList(f.items);
        out.EndList();
        out.EndField();
        for (std::size_t i = 0; owner != nullptr && i < f.items.size(); ++i) {
          TraceLevel(1, "%s: %s[%zu]=%s", owner, f.name.c_str(), i, f.items[i].c_str());
        }
        break;
      case FieldValue::Kind::kStructureList:
        out.BeginField(f.name);
        out.BeginList(kListStructure);
        for (const FieldList& item : f.structures) WriteStructure(out, f.itemType, item, owner);
        out.EndList();
        out.EndField();
        break;
    }
  }
}

void WriteStructure(Serializer& out, const std::string& typeName, const FieldList& fields, const char* owner) {
  out.BeginStructure(typeName);
  WriteFields(out, fields, owner);
  out.EndStructure();
}

void WriteListAnswer(Serializer& out, std::uint32_t mode, const std::string& typeName,
                     const std::vector<FieldList>& rows, const char* owner) {
  const AnswerBatch batch;
  out.BeginOutput(mode);
  out.BeginList(kListStructure);
  for (const FieldList& row : rows) WriteStructure(out, typeName, row, owner);
  out.EndList();
  out.EndOutput();
}

namespace {

// The fixed texts of a list's rows of plain fields (texts, numbers of a known kind, bools), made
// once for the fields' names and kinds: `fixed[0]` the structure's opening and the first field's,
// `fixed[i]` field i-1's closing and field i's opening, the last one the last field's closing and
// the structure's; the values go between them. A row whose names and kinds are those it was made
// for is written as WriteStructure writes it, in fewer pieces.
struct RowFrame {
  std::vector<std::string> names;
  std::vector<FieldValue::Kind> kinds;
  std::vector<std::string> fixed;
  std::vector<FramedValue> values;  // the row's values, set as a row is found to fit
};

std::uint32_t SerializerType(const FieldValue& f) {
  switch (f.kind) {
    case FieldValue::Kind::kInt: return kListInt;
    case FieldValue::Kind::kBool: return kListBool;
    default: return kListString;
  }
}

bool Plain(const FieldValue& f) {
  return f.kind == FieldValue::Kind::kString || f.kind == FieldValue::Kind::kBool ||
         (f.kind == FieldValue::Kind::kInt && f.intKind <= kIntHex32);
}

template <typename Word>
Word Load(const char* bytes) {
  Word word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// Whether the two texts are the same (a name of up to 16 bytes compared in two overlapping words).
bool SameText(const std::string& a, const std::string& b) {
  const std::size_t n = a.size();
  if (n != b.size()) return false;
  const char* x = a.data();
  const char* y = b.data();
  if (n > 16) return std::memcmp(x, y, n) == 0;
  if (n >= 8) {
    return Load<std::uint64_t>(x) == Load<std::uint64_t>(y) &&
           Load<std::uint64_t>(x + n - 8) == Load<std::uint64_t>(y + n - 8);
  }
  if (n >= 4) {
    return Load<std::uint32_t>(x) == Load<std::uint32_t>(y) &&
           Load<std::uint32_t>(x + n - 4) == Load<std::uint32_t>(y + n - 4);
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (x[i] != y[i]) return false;
  }
  return true;
}

// Whether `frame` was made for the fields' names and kinds; if so their values are set in
// `frame.values`.
bool FrameFits(RowFrame& frame, const FieldList& fields) {
  if (frame.fixed.empty() || fields.size() != frame.names.size()) return false;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const FieldValue& f = fields[i];
    FramedValue& v = frame.values[i];
    if (f.kind != frame.kinds[i] || !SameText(f.name, frame.names[i])) return false;
    switch (f.kind) {
      case FieldValue::Kind::kInt:
        if (f.intKind != v.intKind) return false;
        v.number = f.number;
        break;
      case FieldValue::Kind::kBool: v.flag = f.flag; break;
      default: v.text = &f.text; break;
    }
  }
  return true;
}

// Makes `frame` for the fields (false, and the frame left empty, when one is not plain).
bool MakeFrame(const Serializer& out, const std::string& typeName, const FieldList& fields, RowFrame& frame) {
  frame = {};
  for (const FieldValue& f : fields) {
    if (!Plain(f)) return false;
  }
  std::string fixed = out.StructureOpening(typeName);
  for (const FieldValue& f : fields) {
    frame.names.push_back(f.name);
    frame.kinds.push_back(f.kind);
    FramedValue v;
    v.intKind = f.intKind;
    v.isBool = f.kind == FieldValue::Kind::kBool;
    frame.values.push_back(v);
    fixed += out.FieldOpening(SerializerType(f), f.name);
    frame.fixed.push_back(std::move(fixed));
    fixed = out.FieldClosing(SerializerType(f));
  }
  fixed += out.StructureClosing();
  frame.fixed.push_back(std::move(fixed));
  return true;
}

}  // namespace

void WriteListAnswer(Serializer& out, std::uint32_t mode, const std::string& typeName, std::size_t count,
                     const std::function<void(std::size_t, FieldList&)>& row, const char* owner) {
  const AnswerBatch batch;
  out.BeginOutput(mode);
  out.BeginList(kListStructure);
  const bool writable = out.GetOutputMode() == kOutputXml || out.GetOutputMode() == kOutputText;
  FieldList fields;
  RowFrame frame;
  for (std::size_t i = 0; i < count; ++i) {
    row(i, fields);
    // A traced row goes field by field (each field's trace line after it).
    const bool traced = owner != nullptr && (GetTraceMask() & kTraceInformation) != 0;
    if (writable && !traced &&
        (FrameFits(frame, fields) || (MakeFrame(out, typeName, fields, frame) && FrameFits(frame, fields)))) {
      out.WriteFramedStructure(frame.fixed.data(), frame.values.data(), frame.values.size());
    } else {
      WriteStructure(out, typeName, fields, owner);
    }
  }
  out.EndList();
  out.EndOutput();
}

void WriteGetSuccess(Serializer& out, std::uint32_t mode, const GetAnswer& answer, const std::vector<FieldList>& items,
                     const FieldList& extra) {
  out.BeginOutput(mode);
  out.BeginStructure(answer.typeName);
  out.WriteStringField("Message", "Success");
  WriteFields(out, extra, answer.owner);
  out.BeginField(answer.listField);
  out.BeginList(kListStructure);
  for (const FieldList& item : items) WriteStructure(out, answer.itemType, item, answer.owner);
  out.EndList();
  out.EndField();
  out.EndStructure();
  out.EndOutput();
}

void WriteGetFailure(Serializer& out, std::uint32_t mode, const GetAnswer& answer, std::uint32_t status,
                     const FieldList& extra) {
  const char* message = answer.texts.Text(status);
  TraceLevel(1, "%s::DisplayError: Message=%s", answer.owner, message);
  WriteFailureAnswer(out, mode, answer.typeName, message, answer.listField,
                     [&](Serializer& s) { WriteFields(s, extra, answer.owner); });
}

void WriteGetFailureLeading(Serializer& out, std::uint32_t mode, const GetAnswer& answer, std::uint32_t status,
                            const FieldList& leading, bool traceLeading) {
  const char* message = answer.texts.Text(status);
  TraceLevel(1, "%s::DisplayError: Message=%s", answer.owner, message);
  WriteFailureAnswer(out, mode, answer.typeName, message, answer.listField, {}, [&](Serializer& s) {
    WriteFields(s, leading, traceLeading ? answer.owner : nullptr);
  });
}

}  // namespace skelder::cli::kit
