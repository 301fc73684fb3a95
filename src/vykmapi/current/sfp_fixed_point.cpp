#include "vykmapi/current/sfp_fixed_point.h"

float sfp_fixed_point_to_float(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  return static_cast<float>(bits & 0xFF) + static_cast<float>((bits >> 8) & 0xFF) / 256.0f;
}
