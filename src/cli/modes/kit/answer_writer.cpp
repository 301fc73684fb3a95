#include "cli/modes/kit/answer_writer.h"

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

void WriteListAnswer(Serializer& out, std::uint32_t mode, const std::string& typeName, std::size_t count,
                     const std::function<void(std::size_t, FieldList&)>& row, const char* owner) {
  const AnswerBatch batch;
  out.BeginOutput(mode);
  out.BeginList(kListStructure);
  FieldList fields;
  for (std::size_t i = 0; i < count; ++i) {
    row(i, fields);
    WriteStructure(out, typeName, fields, owner);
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
