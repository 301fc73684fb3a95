#pragma once

#include <string>

namespace skelder::objects {

// strcmp of the two texts with the ASCII letters A to Z of both taken as lower case; 0 when
// they are equal ignoring case. A null text counts as empty.
int CompareNoCase(const std::string& left, const char* right);

}  // namespace skelder::objects
