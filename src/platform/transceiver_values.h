#pragma once
// Values of pluggable transceiver memory that both the management library and the command
// shell read: the identifiers of the QSFP family (SFF-8024) and the number forms of the
// SFF-8472 diagnostics page (calibration slopes, receive-power coefficients).

#include <cfloat>
#include <cstdint>
#include <cstring>

namespace skelder::product {

// Identifiers 0x0C (QSFP), 0x0D (QSFP+), 0x11 (QSFP28) and 0x12 (CXP2) mark a module of the QSFP
// family; every other identifier is read as an SFP.
constexpr bool IsQsfpFamilyIdentifier(std::uint8_t identifier) {
  return identifier == 0x0C || identifier == 0x0D || identifier == 0x11 || identifier == 0x12;
}

// An unsigned fixed-point slope: the integer byte and the fraction byte in 256ths (1 and 128
// give 1.5).
inline float TransceiverSlope(std::uint8_t integer, std::uint8_t fraction) {
  return static_cast<float>(integer) + static_cast<float>(fraction) / 256.0f;
}

// The single-precision number of a coefficient's bit pattern; an infinity or NaN pattern gives
// the largest finite number with the pattern's sign, so no such value leaves the module.
inline float TransceiverCoefficient(std::uint32_t bits) {
  if ((bits & 0x7F800000u) == 0x7F800000u) return (bits & 0x80000000u) != 0 ? -FLT_MAX : FLT_MAX;
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace skelder::product
