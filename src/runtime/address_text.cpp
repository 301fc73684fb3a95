#include <arpa/inet.h>

#include <cstring>

#include "runtime/helpers.h"

namespace {

constexpr size_t kAddressTextBytes = 128;

int AddressToString(int family, const void* address, std::string& out) {
  if (address == nullptr) return 0;
  char text[kAddressTextBytes] = {};
  if (inet_ntop(family, address, text, sizeof text) == nullptr) return 0;
  out.assign(text);
  return 1;
}

bool ParseAddress(int family, const char* text, uint8_t* out, size_t size) {
  if (text == nullptr) return false;
  uint8_t scratch[16] = {};
  if (inet_pton(family, text, scratch) < 1) return false;
  if (out != nullptr) std::memcpy(out, scratch, size);
  return true;
}

}  // namespace

int Ipv4ToString(uint32_t address, std::string& out) {
  return AddressToString(AF_INET, &address, out);
}

int Ipv4ToString(const uint32_t* address, std::string& out) {
  return AddressToString(AF_INET, address, out);
}

int Ipv6ToString(const uint8_t address[16], std::string& out) {
  return AddressToString(AF_INET6, address, out);
}

bool StringToIpv4(const char* text, uint8_t out[4]) { return ParseAddress(AF_INET, text, out, 4); }

bool StringToIpv6(const char* text, uint8_t out[16]) {
  return ParseAddress(AF_INET6, text, out, 16);
}

bool IsValidIpv4String(const char* text) { return ParseAddress(AF_INET, text, nullptr, 4); }

bool IsValidIpv6String(const char* text) { return ParseAddress(AF_INET6, text, nullptr, 16); }
