#pragma once
// The port and function records' words that the port commands read by meaning, named once: the
// object model keeps them in the slots where the management library reports them.
// - DvPhyPortInfo::vantix_state holds the low bytes of the eight words after the Vantix
//   capability word: Vantix enabled, driver speed, the configured (management firmware) speed,
//   FEC auto-negotiation {enabled, mode} and forced FEC {enabled, mode}, one word reserved.
// - The extra capability byte is the port shutdown flag.
// - The two words the port passes through from the adapter details are the first and second
//   external PHY configuration words (PHY type in bits 8 to 15).
// - The function's adapter-details word after the port count is the port hardware
//   configuration word (network SerDes interface in bits 24 to 27).
// - The adapter's fourth driver word is its OEM configuration mode.

#include <cstdint>

#include "objects/function/dv_function.h"
#include "objects/adapter/dv_physical_adapter.h"
#include "objects/port/dv_physical_port.h"

namespace skelder::cli::port {

inline std::uint8_t VantixEnabled(const objects::DvPhyPortInfo& p) { return p.vantix_state[0]; }
// 0 auto-negotiation, 1 1G, 2 10G, 4 25G, 5 40G, 6 50G, 7 100G, 0xFF none of these.
inline std::uint8_t MfwSpeed(const objects::DvPhyPortInfo& p) { return p.vantix_state[2]; }
inline std::uint8_t FecAnMode(const objects::DvPhyPortInfo& p) { return p.vantix_state[4]; }
inline std::uint8_t FecForceMode(const objects::DvPhyPortInfo& p) { return p.vantix_state[6]; }
inline std::uint32_t PortShutdownMode(const objects::DvPhyPortInfo& p) { return p.extra_capability; }
inline std::uint32_t ExtPhyConfig(const objects::DvPhyPortInfo& p) { return p.details_word_a; }
inline std::uint32_t ExtPhy2Config(const objects::DvPhyPortInfo& p) { return p.details_word_b; }
inline std::uint32_t PortHwConfig(const objects::DvFunctionInfo& f) { return f.uPlorWord; }
// The adapter's OEM configuration mode (DvPhyAdapterInfo keeps the record's word there).
inline std::uint32_t OemMode(const objects::DvPhyAdapterInfo& a) { return a.adapter_word_d; }

inline void SetVantixEnabled(objects::DvPhyPortInfo& p, std::uint8_t v) { p.vantix_state[0] = v; }
inline void SetMfwSpeed(objects::DvPhyPortInfo& p, std::uint8_t v) { p.vantix_state[2] = v; }
inline void SetFecAnMode(objects::DvPhyPortInfo& p, std::uint8_t v) { p.vantix_state[4] = v; }
inline void SetFecForceMode(objects::DvPhyPortInfo& p, std::uint8_t v) { p.vantix_state[6] = v; }

}  // namespace skelder::cli::port
