#pragma once
// The answers of the transceiver data mode: the decoded report (get, getcli), the two raw hex
// dumps (getraw, getrawcli) and the failure answer, each one "DMIInformation" structure written
// through the mode's serializer, so the same calls give XML and text.

#include <cstdint>
#include <span>

#include "cli/serializer.h"
#include "cli/status_texts.h"

namespace skelder::cli {

// The transceiver's memory as the port object hands it out.
struct DmiModuleData {
  std::span<const std::uint8_t, 256> pageA0;  // two-wire address A0h
  std::span<const std::uint8_t, 256> pageA2;  // address A2h (all zero without diagnostics)
  // One byte each, from bit 0 on: inserted, transmitter disabled, transmitter reset, receiver
  // loss of signal; 255 when that query failed.
  std::uint32_t moduleStatus;
};

// The mode's "Message" texts by status.
const StatusTextTable& DmiStatusTexts();

// The failure answer: "Message" with the status's text and an empty "Dmi Info" list.
void DisplayDmiError(Serializer& out, std::uint32_t code, std::uint32_t mode);

// The decoded report: media information, the diagnostics table of an SFP module with digital
// diagnostics and the field listing as one "Dmi Data" value, then the four status flags.
// Answers 0; 8 (after the failure answer) when both pages hold only zero bytes; 42 (after the
// failure answer) when the report block cannot be allocated.
std::uint32_t DisplayDMIInfo(Serializer& out, std::uint32_t mode, const DmiModuleData& module);
// Both pages as hex ("%02hhX " per byte, 768 characters each), then the four status flags.
// Answers 0, or 8 as DisplayDMIInfo.
std::uint32_t DisplayRawDMIInfo(Serializer& out, std::uint32_t mode, const DmiModuleData& module);

}  // namespace skelder::cli
