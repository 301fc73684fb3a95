#include "cli/status_texts.h"

namespace skelder::cli {

const char* StatusTextTable::Text(std::uint32_t status) const {
  for (const auto& [value, text] : mRows) {
    if (value == status) return text;
  }
  return kUnknownStatusText;
}

void WriteFailureAnswer(Serializer& out, std::uint32_t mode, const std::string& typeName,
                        const std::string& message, const std::string& listField,
                        const std::function<void(Serializer&)>& extraFields,
                        const std::function<void(Serializer&)>& leadingFields) {
  out.BeginOutput(mode);
  out.BeginStructure(typeName);
  if (leadingFields) leadingFields(out);
  out.WriteStringField("Message", message);
  if (extraFields) extraFields(out);
  out.BeginField(listField);
  out.BeginList(kListStructure);
  out.EndList();
  out.EndField();
  out.EndStructure();
  out.EndOutput();
}

}  // namespace skelder::cli
