#include "objects/compare_no_case.h"

#include <cstring>

namespace skelder::objects {
namespace {

std::string Lowered(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

}  // namespace

int CompareNoCase(const std::string& left, const char* right) {
  const std::string a = Lowered(left);
  const std::string b = Lowered(right != nullptr ? right : "");
  return std::strcmp(a.c_str(), b.c_str());
}

}  // namespace skelder::objects
