#include "objects/base/compare_no_case.h"

#include <cstring>

namespace skelder::objects {

std::string& MakeLower(std::string& text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

int CompareNoCase(const std::string& left, const char* right) {
  std::string a = left;
  std::string b = right != nullptr ? right : "";
  return std::strcmp(MakeLower(a).c_str(), MakeLower(b).c_str());
}

}  // namespace skelder::objects
