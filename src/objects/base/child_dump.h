#pragma once
// The trace dump of an object's list of child objects.

#include <cstddef>
#include <string>

#include "runtime/dump.h"

namespace skelder::objects {

// Names of child dumps are cut at this many characters unless a list asks for more.
inline constexpr std::size_t kChildDumpNameLimit = 255;

// The list member's line, then each child's dump under "name.member[index]".
template <class List>
void DumpChildren(const std::string& name, const char* member, const List& list,
                  std::size_t nameLimit = kChildDumpNameLimit) {
  runtime::DumpMember(name, member, list);
  for (std::size_t i = 0; i < list.size(); ++i) {
    std::string child = name + "." + member + "[" + std::to_string(i) + "]";
    if (child.size() > nameLimit) child.resize(nameLimit);
    list[i]->Dump(child.c_str());
  }
}

}  // namespace skelder::objects
