#pragma once
// The Lkp edition's NVM options for simulated adapters: every option the partition and boot-agent
// reads ask for, at each of its entities (1 global, 4 ports, 16 functions), with the values a
// test overrides; the rest read 0 (8-byte options: zero bytes).

#include <cstdint>
#include <string>
#include <vector>

namespace skelder::testing {

struct LkpOption {
  std::uint32_t id;
  std::uint32_t entity;
  std::uint64_t value;  // 8-byte options: the bytes in memory order, least significant first
};

inline std::string LkpOptionsJson(const std::vector<LkpOption>& overrides) {
  struct Row {
    std::uint32_t id, entities, size;
  };
  static constexpr Row kRows[] = {
      {117, 1, 1}, {70, 1, 1},   {9, 1, 1},    {26, 1, 1},   {31, 4, 1},  {30, 4, 1},  {122, 4, 1},
      {28, 4, 1},  {99, 4, 8},   {59, 4, 1},   {63, 4, 1},   {61, 4, 1},  {62, 4, 1},  {22, 4, 1},
      {23, 4, 1},  {29, 4, 1},   {252, 4, 4},  {74, 16, 1},  {95, 16, 1}, {96, 16, 1}, {92, 16, 1},
      {187, 16, 1}, {202, 16, 1}, {213, 16, 1}, {1, 16, 8},  {93, 16, 8}, {94, 16, 8}, {69, 16, 1},
      {133, 16, 1}, {132, 16, 2},
  };
  std::string json = "[";
  for (const Row& r : kRows) {
    for (std::uint32_t e = 0; e < r.entities; ++e) {
      std::uint64_t value = 0;
      for (const LkpOption& o : overrides) {
        if (o.id == r.id && o.entity == e) value = o.value;
      }
      std::string bytes;
      char two[3];
      for (std::uint32_t k = 0; k < r.size; ++k) {
        std::snprintf(two, sizeof two, "%02x", static_cast<unsigned>((value >> (8 * k)) & 0xFF));
        bytes += two;
      }
      if (json.size() > 1) json += ", ";
      json += R"({"id": )" + std::to_string(r.id) + R"(, "entity": )" + std::to_string(e) + R"(, "bytes": ")" + bytes +
              R"("})";
    }
  }
  return json + "]";
}

}  // namespace skelder::testing
