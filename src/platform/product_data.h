#pragma once
// Product data that the system and the simulated host must agree on: the PCI ids of the
// adapter line, its chip numbers and the keys chosen for it. Every reader includes this one
// header; nothing here is copied elsewhere.
//
// Chip numbers: the second gigabit and 10G families report the chip number in the upper half
// of their chip revision word; the current family in its chip-number register. In this product
// line the chip number of a function equals its PCI device id.

#include <cstdint>
#include <span>

namespace skelder::product {

// Vendor ids. The line's two vendor ids are the maker's own and that of the company whose
// adapter line this continues.
inline constexpr std::uint32_t kMakerVendorId = 0x1C5B;    // "Kolvan Corporation"
inline constexpr std::uint32_t kPelorinVendorId = 0x1D7A;  // the earlier adapter maker
inline constexpr std::uint32_t kLineVendorIds[] = {kMakerVendorId, kPelorinVendorId};

inline constexpr const char* kMakerVendorName = "Kolvan Corporation";
inline constexpr const char* kPelorinVendorName = "Pelorin Communications";

// Subsystem vendor ids of the brands that sell the line's boards.
inline constexpr std::uint32_t kTovoSubsystemVendorId = 0x1E3C;
inline constexpr std::uint32_t kTovarSubsystemVendorId = 0x1F2B;
inline constexpr std::uint32_t kVardenSubsystemVendorId = 0x1B9D;
inline constexpr std::uint32_t kUlmSubsystemVendorId = 0x1A9E;

// Second gigabit family (driver "pwf2"): the Kwad, Kwae and Kwaf chips.
inline constexpr std::uint32_t kKwadDeviceId = 0x1639;
inline constexpr std::uint32_t kKwaeDeviceId = 0x163B;
inline constexpr std::uint32_t kKwafDeviceId = 0x163D;
inline constexpr std::uint32_t kGigabitChipNumbers[] = {kKwadDeviceId, kKwaeDeviceId, kKwafDeviceId};

// 10G family (driver "pwf2x" or the native 10G driver), by chip generation.
inline constexpr std::uint32_t kTzraDeviceId = 0x164E;    // generation Jva
inline constexpr std::uint32_t kTzrbDeviceId = 0x1650;    // generation Jvah
inline constexpr std::uint32_t kTzrbMfDeviceId = 0x1651;  // Jvah, multi-function id
inline constexpr std::uint32_t kTzrcDeviceId = 0x1662;    // generation Jvb
inline constexpr std::uint32_t kTzrdDeviceId = 0x1663;    // generation Jvb
inline constexpr std::uint32_t kTzrcMfDeviceId = 0x1664;  // Jvb, multi-function id
inline constexpr std::uint32_t kTzrdMfDeviceId = 0x1665;  // Jvb, multi-function id
// Generation Jvc: the eleven Hoxx ids.
inline constexpr std::uint32_t kHoxxDeviceIds[] = {0x168A, 0x168B, 0x168C, 0x168D, 0x168E, 0x168F,
                                                   0x16A8, 0x16A9, 0x16AA, 0x16AB, 0x16AC};
// The eighteen 10G chip numbers, in the order above.
inline constexpr std::uint32_t kTenGigChipNumbers[] = {
    kTzraDeviceId,   kTzrbDeviceId,   kTzrbMfDeviceId, kTzrcDeviceId, kTzrdDeviceId, kTzrcMfDeviceId,
    kTzrdMfDeviceId, 0x168A,          0x168B,          0x168C,        0x168D,        0x168E,
    0x168F,          0x16A8,          0x16A9,          0x16AA,        0x16AB,        0x16AC};

// Current family: the high byte of the device id names the chip line.
inline constexpr std::uint32_t kLkaDeviceIdHighByte = 0x80;
inline constexpr std::uint32_t kWkbDeviceIdHighByte = 0x16;
inline constexpr std::uint32_t kLkpDeviceIdHighByte = 0x81;
inline constexpr std::uint32_t kLkaDeviceId = 0x8070;
inline constexpr std::uint32_t kLkaMfDeviceId = 0x8072;
inline constexpr std::uint32_t kWkbDeviceId = 0x1634;
inline constexpr std::uint32_t kWkbMfDeviceId = 0x1636;
inline constexpr std::uint32_t kLkpDeviceId = 0x8170;
// The current family's storage function: two ids that differ only in bit 8, and one more.
inline constexpr std::uint32_t kCurrentStorageDeviceId = 0x8084;
inline constexpr std::uint32_t kCurrentStorageAltDeviceId = 0x8184;
inline constexpr std::uint32_t kCurrentStorageBit = 0x100;
inline constexpr std::uint32_t kCurrentStorageExtraDeviceId = 0x8090;

// Storage-function device ids accepted by the iSCSI and the FCoE query library (ten 10G ids
// each, five of them common to both).
inline constexpr std::uint32_t kIscsiTenGigDeviceIds[] = {kTzraDeviceId, kTzrbDeviceId, kTzrcDeviceId,
                                                          kTzrdDeviceId, 0x168A,        0x168B,
                                                          0x168C,        0x168D,        0x168E,
                                                          0x168F};
inline constexpr std::uint32_t kFcoeTenGigDeviceIds[] = {0x168A, 0x168B, 0x168C, 0x168D, 0x168E,
                                                         0x16A8, 0x16A9, 0x16AA, 0x16AB, 0x16AC};

// Four device ids of the earlier adapter line that the PCI scan removes from the adapter list.
inline constexpr std::uint32_t kPrunedDeviceIds[] = {0x16B0, 0x16B1, 0x16B2, 0x16B3};

// Boards of other PCI vendors that still count as the maker's 10G (Tzra) boards: subsystem
// vendor and subsystem id pairs.
struct SubsystemIds {
  std::uint32_t subsystem_vendor_id;
  std::uint32_t subsystem_id;
};
inline constexpr SubsystemIds kKolvanTzraBoards[] = {{kMakerVendorId, 0x7031}, {kMakerVendorId, 0x7032}};

// Parameter-set keys that the catalogue of advanced NIC parameters uses for the two native
// drivers (the ethtool drivers are keyed by chip number).
inline constexpr std::uint32_t kNativeTenGigChipKey = 0xD0B0;
inline constexpr std::uint32_t kCurrentFamilyChipKey = 0xC0F0;

// Four PCI ids of a board.
struct BoardIds {
  std::uint32_t vendor_id;
  std::uint32_t device_id;
  std::uint32_t subsystem_vendor_id;
  std::uint32_t subsystem_id;
};

// Current-family boards whose storage function sits on a four-port adapter. The iSCSI query
// library uses all rows, the FCoE query library the first eight.
inline constexpr BoardIds kQuadPortStorageBoards[] = {
    {kMakerVendorId, kCurrentStorageDeviceId, kMakerVendorId, 0x0410},
    {kMakerVendorId, kCurrentStorageDeviceId, kMakerVendorId, 0x0411},
    {kMakerVendorId, kCurrentStorageAltDeviceId, kMakerVendorId, 0x0410},
    {kMakerVendorId, kCurrentStorageAltDeviceId, kMakerVendorId, 0x0411},
    {kMakerVendorId, kCurrentStorageDeviceId, kTovarSubsystemVendorId, 0x0420},
    {kMakerVendorId, kCurrentStorageAltDeviceId, kTovarSubsystemVendorId, 0x0420},
    {kMakerVendorId, kCurrentStorageDeviceId, kVardenSubsystemVendorId, 0x0430},
    {kMakerVendorId, kCurrentStorageAltDeviceId, kVardenSubsystemVendorId, 0x0430},
    {kMakerVendorId, kCurrentStorageDeviceId, kMakerVendorId, 0x0412},
    {kMakerVendorId, kCurrentStorageDeviceId, kMakerVendorId, 0x0413},
    {kMakerVendorId, kCurrentStorageAltDeviceId, kMakerVendorId, 0x0412},
    {kMakerVendorId, kCurrentStorageAltDeviceId, kMakerVendorId, 0x0413},
    {kMakerVendorId, kCurrentStorageDeviceId, kUlmSubsystemVendorId, 0x0440},
    {kMakerVendorId, kCurrentStorageAltDeviceId, kUlmSubsystemVendorId, 0x0440},
    {kMakerVendorId, kCurrentStorageDeviceId, kTovoSubsystemVendorId, 0x0450},
    {kMakerVendorId, kCurrentStorageAltDeviceId, kTovoSubsystemVendorId, 0x0450},
    {kMakerVendorId, kCurrentStorageExtraDeviceId, kMakerVendorId, 0x0414},
};
inline constexpr std::size_t kFcoeQuadPortBoardCount = 8;

// Named boards: the boards the example and test hosts use. Their rows are part of the
// adapter-model data set; the simulated host names them in its PCI name database.
struct Board {
  BoardIds ids;
  const char* name;
};
inline constexpr Board kBoards[] = {
    {{kMakerVendorId, kLkaDeviceId, kMakerVendorId, 0x0101}, "Kolvan Wayfarer LK2 Dual-Port 25GbE Adapter"},
    {{kMakerVendorId, kLkaMfDeviceId, kMakerVendorId, 0x0101}, "Kolvan Wayfarer LK2 Dual-Port 25GbE Adapter"},
    {{kMakerVendorId, kWkbDeviceId, kMakerVendorId, 0x0111}, "Kolvan Wayfarer WK1 Dual-Port 100GbE Adapter"},
    {{kMakerVendorId, kLkpDeviceId, kMakerVendorId, 0x0121}, "Kolvan Wayfarer LP4 Quad-Port 25GbE Adapter"},
    {{kPelorinVendorId, 0x168A, kPelorinVendorId, 0x0201}, "Brightwave BW57 Dual-Port 10GbE Converged Adapter"},
    {{kPelorinVendorId, kTzrcDeviceId, kPelorinVendorId, 0x0211}, "Brightwave BW52 Dual-Port 10GbE Adapter"},
    {{kPelorinVendorId, kKwadDeviceId, kPelorinVendorId, 0x0301}, "Brightwave BW09 Quad-Port 1GbE Adapter"},
    {{kPelorinVendorId, kKwaeDeviceId, kPelorinVendorId, 0x0311}, "Brightwave BW16 Dual-Port 1GbE Adapter"},
};

// Device names of the line's chips for the PCI name database.
struct DeviceName {
  std::uint32_t vendor_id;
  std::uint32_t device_id;
  const char* name;
};
inline constexpr DeviceName kDeviceNames[] = {
    {kPelorinVendorId, kKwadDeviceId, "BW09xx Kwad Gigabit Ethernet"},
    {kPelorinVendorId, kKwaeDeviceId, "BW16xx Kwae Gigabit Ethernet"},
    {kPelorinVendorId, kKwafDeviceId, "BW16xx Kwaf Gigabit Ethernet"},
    {kPelorinVendorId, kTzraDeviceId, "BW57xx Tzra 10 Gigabit Ethernet"},
    {kPelorinVendorId, kTzrbDeviceId, "BW57xx Tzrb 10 Gigabit Ethernet"},
    {kPelorinVendorId, kTzrbMfDeviceId, "BW57xx Tzrb 10 Gigabit Ethernet Multi Function"},
    {kPelorinVendorId, kTzrcDeviceId, "BW52xx Tzrc 10 Gigabit Ethernet"},
    {kPelorinVendorId, kTzrdDeviceId, "BW52xx Tzrd 10 Gigabit Ethernet"},
    {kPelorinVendorId, kTzrcMfDeviceId, "BW52xx Tzrc 10 Gigabit Ethernet Multi Function"},
    {kPelorinVendorId, kTzrdMfDeviceId, "BW52xx Tzrd 10 Gigabit Ethernet Multi Function"},
    {kPelorinVendorId, 0x168A, "BW57xx Hoxx 10 Gigabit Ethernet"},
    {kPelorinVendorId, 0x168B, "BW57xx Hoxx 10 Gigabit Ethernet"},
    {kPelorinVendorId, 0x168C, "BW57xx Hoxx 10 Gigabit Ethernet Multi Function"},
    {kPelorinVendorId, 0x168D, "BW57xx Hoxx 10 Gigabit Ethernet"},
    {kPelorinVendorId, 0x168E, "BW57xx Hoxx 10 Gigabit Ethernet"},
    {kPelorinVendorId, 0x168F, "BW57xx Hoxx 10 Gigabit Ethernet Multi Function"},
    {kPelorinVendorId, 0x16A8, "BW57xx Hoxx 10 Gigabit Ethernet"},
    {kPelorinVendorId, 0x16A9, "BW57xx Hoxx 10 Gigabit Ethernet"},
    {kPelorinVendorId, 0x16AA, "BW57xx Hoxx 10 Gigabit Ethernet Multi Function"},
    {kPelorinVendorId, 0x16AB, "BW57xx Hoxx 10 Gigabit Ethernet"},
    {kPelorinVendorId, 0x16AC, "BW57xx Hoxx 10 Gigabit Ethernet"},
    {kMakerVendorId, kLkaDeviceId, "WF2 Lka 25GbE Controller"},
    {kMakerVendorId, kLkaMfDeviceId, "WF2 Lka 25GbE Controller Multi Function"},
    {kMakerVendorId, kWkbDeviceId, "WF2 Wkb 100GbE Controller"},
    {kMakerVendorId, kWkbMfDeviceId, "WF2 Wkb 100GbE Controller Multi Function"},
    {kMakerVendorId, kLkpDeviceId, "WF2 Lkp 25GbE Controller"},
    {kMakerVendorId, kCurrentStorageDeviceId, "WF2 Lka Storage Function"},
    {kMakerVendorId, kCurrentStorageAltDeviceId, "WF2 Lkp Storage Function"},
    {kMakerVendorId, kCurrentStorageExtraDeviceId, "WF2 Wkb Storage Function"},
};

// Helpers over the tables above.
constexpr bool IsLineVendor(std::uint32_t vendor_id) {
  for (std::uint32_t v : kLineVendorIds) {
    if (v == vendor_id) return true;
  }
  return false;
}

constexpr bool Contains(std::span<const std::uint32_t> ids, std::uint32_t id) {
  for (std::uint32_t v : ids) {
    if (v == id) return true;
  }
  return false;
}

}  // namespace skelder::product
