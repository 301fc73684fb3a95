#pragma once
// The trace dump of runtime objects: a header line with the object's address range, then one
// line per member, each with its address range and, for some, its value.

#include <cstddef>
#include <cstdint>
#include <string>

namespace skelder::runtime {

// "prefix::className", at most 511 characters.
std::string DumpName(const char* prefix, const char* className);

void DumpHeader(const std::string& name, const void* object, size_t size);
void DumpMemberAt(const std::string& name, const char* member, const void* address, size_t size);
void DumpMemberAt(const std::string& name, const char* member, const void* address, size_t size,
                  unsigned value);
void DumpMemberAt(const std::string& name, const char* member, const void* address, size_t size,
                  int value);
void DumpMemberAt(const std::string& name, const char* member, const void* address, size_t size,
                  const void* value);
void DumpMemberAt(const std::string& name, const char* member, const void* address, size_t size,
                  const std::string& value);

template <typename Object>
void DumpHeaderOf(const std::string& name, const Object& object) {
  DumpHeader(name, &object, sizeof(Object));
}

template <typename Field>
void DumpMember(const std::string& name, const char* member, const Field& field) {
  DumpMemberAt(name, member, &field, sizeof(Field));
}

template <typename Field, typename Value>
void DumpMember(const std::string& name, const char* member, const Field& field, Value value) {
  DumpMemberAt(name, member, &field, sizeof(Field), value);
}

}  // namespace skelder::runtime
