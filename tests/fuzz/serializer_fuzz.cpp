// The answer writer on any values: a script of well-nested writer calls (structures, fields,
// lists, values) whose names and values are any bytes. The XML answer must be well formed
// (checked by libxml2's parser); the text answer must merely be written.
//
// Input: the script (one byte per call) NUL the names and values, separated by NUL.
#include <libxml/parser.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cli/console.h"
#include "cli/serializer.h"
#include "fuzz_input.h"

using skelder::fuzz::Check;
namespace cli = skelder::cli;

namespace {

enum class Scope { kOutput, kStructure, kField, kList };

void Quiet(void*, const char*, ...) {}

// Runs the script through a writer in `mode`; the answer's bytes.
std::string Answer(std::uint32_t mode, const std::string& script, skelder::fuzz::Pieces texts) {
  char* buffer = nullptr;
  std::size_t length = 0;
  std::FILE* out = ::open_memstream(&buffer, &length);
  Check(out != nullptr, "open_memstream");
  cli::SetConsoleStream(out);
  cli::Serializer s;
  s.BeginOutput(mode);
  std::vector<Scope> scopes{Scope::kOutput};
  std::vector<std::uint32_t> listTypes;
  for (unsigned char op : script) {
    const Scope at = scopes.back();
    const unsigned arg = op / 10;
    const bool holdsFields = at == Scope::kOutput || at == Scope::kStructure;
    switch (op % 10) {
      case 0:  // a structure, at the top, in a field or in a list of structures
        if (holdsFields || at == Scope::kField || (at == Scope::kList && listTypes.back() == cli::kListStructure)) {
          s.BeginStructure(texts.Next());
          scopes.push_back(Scope::kStructure);
        }
        break;
      case 1:
        if (holdsFields) {
          s.BeginField(texts.Next());
          scopes.push_back(Scope::kField);
        }
        break;
      case 2:
        if (at == Scope::kField) {
          listTypes.push_back(arg % 4);
          s.BeginList(listTypes.back());
          scopes.push_back(Scope::kList);
        }
        break;
      case 3:
        if (holdsFields) {
          const std::string name = texts.Next();
          s.WriteStringField(name, texts.Next());
        }
        break;
      case 4:
        if (holdsFields) {
          const std::string name = texts.Next();
          const std::string digits = texts.Next();
          s.WriteIntField(name, std::strtoull(digits.c_str(), nullptr, 0), arg % 6);
        }
        break;
      case 5:
        if (holdsFields) s.WriteBoolField(texts.Next(), (arg & 1) != 0);
        break;
      case 6:
        if (at == Scope::kList) {
          const unsigned n = arg % 4;
          if (listTypes.back() == cli::kListString) {
            std::vector<std::string> items;
            for (unsigned i = 0; i < n; ++i) items.push_back(texts.Next());
            s.WriteStringList(items);
          } else if (listTypes.back() == cli::kListInt) {
            std::vector<int> items;
            for (unsigned i = 0; i < n; ++i) items.push_back(std::atoi(texts.Next().c_str()));
            s.WriteIntList(items);
          } else if (listTypes.back() == cli::kListBool) {
            s.WriteBoolList(std::vector<bool>(n, (arg & 4) != 0));
          }
        }
        break;
      case 7:
        if (at == Scope::kField) s.WriteFormattedValue(arg * 3, "%s", texts.Next().c_str());
        break;
      default:  // closes the innermost scope
        if (at == Scope::kStructure) s.EndStructure();
        if (at == Scope::kField) s.EndField();
        if (at == Scope::kList) {
          s.EndList();
          listTypes.pop_back();
        }
        if (at != Scope::kOutput) scopes.pop_back();
        break;
    }
  }
  for (; scopes.size() > 1; scopes.pop_back()) {
    if (scopes.back() == Scope::kStructure) s.EndStructure();
    if (scopes.back() == Scope::kField) s.EndField();
    if (scopes.back() == Scope::kList) s.EndList();
  }
  s.EndOutput();
  std::fclose(out);
  cli::SetConsoleStream(nullptr);
  std::string answer(buffer, length);
  std::free(buffer);
  return answer;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  xmlSetGenericErrorFunc(nullptr, Quiet);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  skelder::fuzz::Pieces pieces(data, size);
  const std::string script = pieces.Next().substr(0, 256);
  const std::string xml = Answer(cli::kOutputXml, script, pieces);
  xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "answer.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (doc == nullptr) std::fprintf(stderr, "%s\n", xml.c_str());
  Check(doc != nullptr, "the XML answer is well formed");
  xmlFreeDoc(doc);
  Answer(cli::kOutputText, script, pieces);
  return 0;
}
