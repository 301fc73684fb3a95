#pragma once
// Fixed-width names the query libraries' records and functions use. Internal results are 0 for
// success and 1 for failure; only the exported functions answer status codes.

#include <cstddef>
#include <cstdint>

namespace skelder::storage {

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;
using i32 = std::int32_t;

inline constexpr u32 kOk = 0;
inline constexpr u32 kFailed = 1;

}  // namespace skelder::storage
