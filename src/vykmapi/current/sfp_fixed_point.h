#pragma once
// Unsigned fixed-point numbers of transceiver diagnostics (calibration slopes): an integer byte
// and a fraction byte over 256.

#include <cstdint>

// The low byte of `value` as the integer part and its next byte (bits 8 to 15) as the fraction
// in 256ths: bytes 1 and 128 give 1.5.
float sfp_fixed_point_to_float(std::int32_t value);
