#include "platform/ipc_key.h"

#include <cstdint>
#include <string>

#include "platform/host_path.h"

namespace skelder::platform {

key_t HostIpcKey(key_t key) { return HostIpcKeyOf(HostRoot(), key); }

key_t HostIpcKeyOf(const std::string& root, key_t key) {
  if (root.empty()) return key;
  // FNV-1a over the root and the key, folded into the positive keys above 0xFFFF (clear of the
  // small fixed keys the system uses on a real host).
  std::uint64_t h = 14695981039346656037ULL;
  auto mix = [&h](unsigned char c) {
    h ^= c;
    h *= 1099511628211ULL;
  };
  for (char c : root) mix(static_cast<unsigned char>(c));
  for (int i = 0; i < 4; ++i) mix(static_cast<unsigned char>(static_cast<std::uint32_t>(key) >> (8 * i)));
  constexpr std::uint64_t kFirst = 0x10000;
  constexpr std::uint64_t kSpan = 0x7FFFFFFFULL - kFirst;
  return static_cast<key_t>(kFirst + (h ^ (h >> 31)) % kSpan);
}

}  // namespace skelder::platform
