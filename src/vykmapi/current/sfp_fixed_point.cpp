#include "vykmapi/current/sfp_fixed_point.h"

#include "platform/transceiver_values.h"

float sfp_fixed_point_to_float(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  return skelder::product::TransceiverSlope(static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8));
}
