#pragma once

#include <string>

namespace skelder::objects {

// Turns the ASCII letters A to Z of the text into a to z in place and answers the text; other
// bytes stay as they are.
std::string& MakeLower(std::string& text);

// strcmp of the two texts with the ASCII letters A to Z of both taken as lower case; 0 when
// they are equal ignoring case. A null text counts as empty.
int CompareNoCase(const std::string& left, const char* right);

}  // namespace skelder::objects
