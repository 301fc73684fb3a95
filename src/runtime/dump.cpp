#include "runtime/dump.h"

#include "runtime/trace.h"

namespace skelder::runtime {
namespace {

constexpr size_t kMaxDumpName = 511;

// The end address is printed as 32-bit hex.
unsigned EndAddress(const void* start, size_t size) {
  return static_cast<unsigned>(reinterpret_cast<uintptr_t>(start) + size);
}

}  // namespace

std::string DumpName(const char* prefix, const char* className) {
  std::string name = prefix != nullptr ? prefix : "";
  name.append("::").append(className);
  if (name.size() > kMaxDumpName) name.resize(kMaxDumpName);
  return name;
}

void DumpHeader(const std::string& name, const void* object, size_t size) {
  Trace("%s at address[%p - 0x%x]\r\n", name.c_str(), object, EndAddress(object, size));
}

void DumpMemberAt(const std::string& name, const char* member, const void* address, size_t size) {
  Trace("%s.%s at address[%p - 0x%x].\r\n", name.c_str(), member, address,
        EndAddress(address, size));
}

void DumpMemberAt(const std::string& name, const char* member, const void* address, size_t size,
                  unsigned value) {
  Trace("%s.%s(%u) at address[%p - 0x%x].\r\n", name.c_str(), member, value, address,
        EndAddress(address, size));
}

void DumpMemberAt(const std::string& name, const char* member, const void* address, size_t size,
                  int value) {
  Trace("%s.%s(%d) at address[%p - 0x%x].\r\n", name.c_str(), member, value, address,
        EndAddress(address, size));
}

void DumpMemberAt(const std::string& name, const char* member, const void* address, size_t size,
                  const void* value) {
  Trace("%s.%s(%p) at address[%p - 0x%x].\r\n", name.c_str(), member, value, address,
        EndAddress(address, size));
}

void DumpMemberAt(const std::string& name, const char* member, const void* address, size_t size,
                  const std::string& value) {
  Trace("%s.%s(%s) at address[%p - 0x%x].\r\n", name.c_str(), member, value.c_str(), address,
        EndAddress(address, size));
}

}  // namespace skelder::runtime
