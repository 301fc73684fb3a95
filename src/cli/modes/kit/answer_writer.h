#pragma once
// The two answer shapes of the command modes, written from field values so a command body never
// tests the output form:
// - a list: a list of structures, one per object, each holding its fields; no "Message";
// - a get: the mode's structure with "Message" "Success", the fields the mode adds (such as
//   "Reboot Required") and a field holding a list of the data structures; on failure the same
//   structure with the mode's status text and an empty list (WriteFailureAnswer).
// Each field written is traced as "<owner>: <name>=<value>" at mask 1.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cli/serializer.h"
#include "cli/status_texts.h"

namespace skelder::cli::kit {

struct FieldValue {
  enum class Kind : std::uint8_t { kString, kInt, kBool, kStringList, kStructureList };
  std::string name;
  Kind kind = Kind::kString;
  std::string text;
  std::vector<std::string> items;
  std::string itemType;                          // kStructureList: the structures' type
  std::vector<std::vector<FieldValue>> structures;  // kStructureList: their fields
  std::uint64_t number = 0;
  std::uint32_t intKind = kIntU32;
  bool flag = false;
};
using FieldList = std::vector<FieldValue>;

FieldValue StringField(std::string name, std::string text);
FieldValue IntField(std::string name, std::uint64_t value, std::uint32_t intKind);
FieldValue BoolField(std::string name, bool flag);
// A field holding a list of strings (identifiers of the objects below the one shown).
FieldValue StringListField(std::string name, std::vector<std::string> items);
// A field holding a list of structures of `itemType` (the portals or sessions of an object).
FieldValue StructureListField(std::string name, std::string itemType, std::vector<FieldList> structures);

// The fields in order, each traced with `owner` ("NdisInfoCmdsProcessor::DisplayNdisInfo"; null:
// not traced).
void WriteFields(Serializer& out, const FieldList& fields, const char* owner);

// One structure of `typeName` holding the fields.
void WriteStructure(Serializer& out, const std::string& typeName, const FieldList& fields, const char* owner);

// A whole list answer: every row a structure of `typeName`.
void WriteListAnswer(Serializer& out, std::uint32_t mode, const std::string& typeName,
                     const std::vector<FieldList>& rows, const char* owner);
// The same for `count` rows whose fields `row(i, fields)` makes as row i is written (a list that
// keeps its rows in a smaller form than their fields until then). Every row is made in the same
// list: empty for the first row, as the row before left it for each other.
void WriteListAnswer(Serializer& out, std::uint32_t mode, const std::string& typeName, std::size_t count,
                     const std::function<void(std::size_t, FieldList&)>& row, const char* owner);

// What a mode's get answers are made of.
struct GetAnswer {
  const char* typeName;    // "NicInformation"
  const char* listField;   // "NICInfo"
  const char* itemType;    // "NICInfoList"
  const StatusTextTable& texts;
  const char* owner;       // trace prefix, "NdisInfoCmdsProcessor"
};

// The success answer: "Message" "Success", the extra fields, then the items in the list field.
void WriteGetSuccess(Serializer& out, std::uint32_t mode, const GetAnswer& answer, const std::vector<FieldList>& items,
                     const FieldList& extra = {});
// The failure answer: the status's text, the extra fields and an empty list.
void WriteGetFailure(Serializer& out, std::uint32_t mode, const GetAnswer& answer, std::uint32_t status,
                     const FieldList& extra = {});
// The same with the fields before the message, traced like the others unless `traceLeading` is
// false.
void WriteGetFailureLeading(Serializer& out, std::uint32_t mode, const GetAnswer& answer, std::uint32_t status,
                            const FieldList& leading, bool traceLeading = true);

}  // namespace skelder::cli::kit
