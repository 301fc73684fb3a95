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
// The six letters with which the vendor-specific area of the maker's own transceivers begins.
inline constexpr const char* kMakerModuleSignature = "Kolvan";
// The maker's name that the current family's OEM report gives as vendor and manufacturer.
inline constexpr const char* kCurrentFamilyMakerName = "Ostava";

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
// Boards that share that family's NVRAM layout in the NVRAM tool: the dual-function Kwah gigabit
// chip and the Tzre 10G chip.
inline constexpr std::uint32_t kKwahDeviceId = 0x163F;
inline constexpr std::uint32_t kTzreDeviceId = 0x16A3;
// The NVRAM tool's default VPD texts of that family: the controller name (41 characters) and
// the reference board's model name (10 characters).
inline constexpr const char kDefaultGigabitVpdProductName[] = "Brightwave BW16x Gigabit Ethernet Adapter";
inline constexpr const char kDefaultGigabitVpdBoardModel[] = "BW16REF-1G";
static_assert(sizeof kDefaultGigabitVpdProductName - 1 == 41 && sizeof kDefaultGigabitVpdBoardModel - 1 == 10);
// The legacy 10/100 chip of the earlier line, whose model text is made from its device id, and
// its second device id (no board of the adapter-model data set carries that one).
inline constexpr std::uint32_t kKwaaDeviceId = 0x1614;
inline constexpr std::uint32_t kKwaaSecondDeviceId = 0x1615;
inline constexpr std::uint32_t kKwaaDeviceIds[] = {kKwaaDeviceId, kKwaaSecondDeviceId};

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
    kTzraDeviceId,     kTzrbDeviceId,     kTzrbMfDeviceId,   kTzrcDeviceId,     kTzrdDeviceId,
    kTzrcMfDeviceId,   kTzrdMfDeviceId,   kHoxxDeviceIds[0], kHoxxDeviceIds[1], kHoxxDeviceIds[2],
    kHoxxDeviceIds[3], kHoxxDeviceIds[4], kHoxxDeviceIds[5], kHoxxDeviceIds[6], kHoxxDeviceIds[7],
    kHoxxDeviceIds[8], kHoxxDeviceIds[9], kHoxxDeviceIds[10]};
// The three first 10G chips: their functions are numbered per port by the function count.
inline constexpr std::uint32_t kFirstTenGigChipIds[] = {kTzraDeviceId, kTzrbDeviceId, kTzrbMfDeviceId};
// The chip generation Jvb, whose chip revision 0x9001 names its metal revision from the PCI
// revision in the model text.
inline constexpr std::uint32_t kJvbDeviceIds[] = {kTzrcDeviceId, kTzrdDeviceId, kTzrcMfDeviceId, kTzrdMfDeviceId};

// Current family: the high byte of the device id names the chip line.
inline constexpr std::uint32_t kLkaDeviceIdHighByte = 0x80;
inline constexpr std::uint32_t kWkbDeviceIdHighByte = 0x16;
inline constexpr std::uint32_t kLkpDeviceIdHighByte = 0x81;
inline constexpr std::uint32_t kLkaDeviceId = 0x8070;  // 25 Gb/s
inline constexpr std::uint32_t kLkaMfDeviceId = 0x8072;
inline constexpr std::uint32_t kLka10gDeviceId = 0x8071;
inline constexpr std::uint32_t kLka10gMfDeviceId = 0x8073;
inline constexpr std::uint32_t kLka50gDeviceId = 0x8074;
inline constexpr std::uint32_t kLka50gMfDeviceId = 0x8076;
inline constexpr std::uint32_t kWkbDeviceId = 0x1634;  // 100 Gb/s
inline constexpr std::uint32_t kWkbMfDeviceId = 0x1636;
inline constexpr std::uint32_t kWkb40gDeviceId = 0x1640;
inline constexpr std::uint32_t kWkb25gDeviceId = 0x1641;
inline constexpr std::uint32_t kWkb10gDeviceId = 0x1642;
inline constexpr std::uint32_t kWkb50gDeviceId = 0x1643;
inline constexpr std::uint32_t kWkb25gMfDeviceId = 0x1644;
inline constexpr std::uint32_t kWkb50gMfDeviceId = 0x1645;
inline constexpr std::uint32_t kLkpDeviceId = 0x8170;  // 25 Gb/s
inline constexpr std::uint32_t kLkpMfDeviceId = 0x8172;
inline constexpr std::uint32_t kLkp100gDeviceId = 0x8171;
inline constexpr std::uint32_t kLkp100gMfDeviceId = 0x8173;
// The network functions' device ids of each chip line.
inline constexpr std::uint32_t kLkaDeviceIds[] = {kLkaDeviceId,      kLkaMfDeviceId,  kLka10gDeviceId,
                                                  kLka10gMfDeviceId, kLka50gDeviceId, kLka50gMfDeviceId};
inline constexpr std::uint32_t kWkbDeviceIds[] = {kWkbDeviceId,      kWkbMfDeviceId,   kWkb40gDeviceId,
                                                  kWkb25gDeviceId,   kWkb10gDeviceId,  kWkb50gDeviceId,
                                                  kWkb25gMfDeviceId, kWkb50gMfDeviceId};
inline constexpr std::uint32_t kLkpDeviceIds[] = {kLkpDeviceId, kLkpMfDeviceId, kLkp100gDeviceId, kLkp100gMfDeviceId};
// The current family's storage function: two ids that differ only in bit 8, and one more.
inline constexpr std::uint32_t kCurrentStorageDeviceId = 0x8084;
inline constexpr std::uint32_t kCurrentStorageAltDeviceId = 0x8184;
inline constexpr std::uint32_t kCurrentStorageBit = 0x100;
inline constexpr std::uint32_t kCurrentStorageExtraDeviceId = 0x8090;

// Storage-function device ids accepted by the iSCSI and the FCoE query library (ten 10G ids
// each, five of them common to both).
inline constexpr std::uint32_t kIscsiTenGigDeviceIds[] = {
    kTzraDeviceId,     kTzrbDeviceId,     kTzrcDeviceId,     kTzrdDeviceId,     kHoxxDeviceIds[0],
    kHoxxDeviceIds[1], kHoxxDeviceIds[2], kHoxxDeviceIds[3], kHoxxDeviceIds[4], kHoxxDeviceIds[5]};
inline constexpr std::uint32_t kFcoeTenGigDeviceIds[] = {
    kHoxxDeviceIds[0], kHoxxDeviceIds[1], kHoxxDeviceIds[2], kHoxxDeviceIds[3], kHoxxDeviceIds[4],
    kHoxxDeviceIds[6], kHoxxDeviceIds[7], kHoxxDeviceIds[8], kHoxxDeviceIds[9], kHoxxDeviceIds[10]};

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

// Jvc devices by their SR-IOV limits: the one whose ports are all 10G, the one with two 10G
// and two 1G ports (the odd port of each path is the 1G port), and the three that can run four
// ports.
inline constexpr std::uint32_t kHoxxAllTenGigDeviceId = kHoxxDeviceIds[0];
inline constexpr std::uint32_t kHoxxGigabitPortsDeviceId = kHoxxDeviceIds[4];
inline constexpr std::uint32_t kHoxxFourPortDeviceIds[] = {kHoxxDeviceIds[1], kHoxxDeviceIds[3], kHoxxDeviceIds[6]};

// The Tovar 10G boards under the maker's vendor id whose partitioning needs a minimum
// management firmware: two device ids (single- and multi-function) on two boards.
inline constexpr std::uint32_t kTovarTenGigDeviceIds[] = {kHoxxDeviceIds[6], kHoxxDeviceIds[8]};
inline constexpr std::uint32_t kTovarTenGigSubsystemIds[] = {0x0561, 0x0562};
// The NIC partitioning 1.5 board, on which the FCoE boot configuration is not offered: the
// maker's vendor id, the first of those device ids, Tovar's subsystem vendor id and both of
// those subsystem ids.
inline constexpr std::uint32_t kFcoeNpar15BoardDeviceId = kTovarTenGigDeviceIds[0];
inline constexpr std::uint32_t kFcoeNpar15BoardSubsystemIds[] = {kTovarTenGigSubsystemIds[0],
                                                                 kTovarTenGigSubsystemIds[1]};

// 10G boards sold under OEM subsystem ids that offer NIC partitioning 1.5 only; a row matches
// by vendor, subsystem vendor and subsystem id (the device ids are not compared). Flags bit 0:
// the board keeps the multi-function mode code 0 when set to single function.
struct Npar15Board {
  std::uint16_t vendor_id;
  std::uint16_t device_id;
  std::uint16_t subsystem_vendor_id;
  std::uint16_t subsystem_id;
  std::uint8_t flags;
  std::uint8_t reserved;
  std::uint16_t second_device_id;
};
constexpr Npar15Board Npar15(std::uint32_t vendor, std::uint32_t device, std::uint32_t subsystem_vendor,
                             std::uint32_t subsystem, std::uint8_t flags, std::uint32_t second_device) {
  return {static_cast<std::uint16_t>(vendor),           static_cast<std::uint16_t>(device),
          static_cast<std::uint16_t>(subsystem_vendor), static_cast<std::uint16_t>(subsystem),
          flags,                                        0,
          static_cast<std::uint16_t>(second_device)};
}
inline constexpr Npar15Board kNpar15Boards[] = {
    Npar15(kPelorinVendorId, kHoxxDeviceIds[0], kTovoSubsystemVendorId, 0x1501, 1, kHoxxDeviceIds[2]),
    Npar15(kPelorinVendorId, kHoxxDeviceIds[0], kTovoSubsystemVendorId, 0x1502, 1, kHoxxDeviceIds[2]),
    Npar15(kPelorinVendorId, kHoxxDeviceIds[1], kTovoSubsystemVendorId, 0x1503, 1, kHoxxDeviceIds[2]),
    Npar15(kPelorinVendorId, kHoxxDeviceIds[1], kTovoSubsystemVendorId, 0x1504, 1, kHoxxDeviceIds[2]),
    Npar15(kPelorinVendorId, kHoxxDeviceIds[3], kTovoSubsystemVendorId, 0x1505, 0, kHoxxDeviceIds[5]),
    Npar15(kPelorinVendorId, kHoxxDeviceIds[3], kTovoSubsystemVendorId, 0x1506, 0, kHoxxDeviceIds[5]),
    Npar15(kPelorinVendorId, kHoxxDeviceIds[4], kTovoSubsystemVendorId, 0x1507, 0, kHoxxDeviceIds[5]),
    Npar15(kPelorinVendorId, kHoxxDeviceIds[4], kTovoSubsystemVendorId, 0x1508, 0, kHoxxDeviceIds[5]),
    Npar15(kPelorinVendorId, kHoxxDeviceIds[6], kTovoSubsystemVendorId, 0x1509, 0, kHoxxDeviceIds[8]),
    Npar15(kPelorinVendorId, kHoxxDeviceIds[6], kTovoSubsystemVendorId, 0x150A, 0, kHoxxDeviceIds[8]),
    Npar15(kPelorinVendorId, kHoxxDeviceIds[0], kTovarSubsystemVendorId, 0x2601, 1, kHoxxDeviceIds[2]),
    Npar15(kPelorinVendorId, kHoxxDeviceIds[0], kTovarSubsystemVendorId, 0x2602, 1, kHoxxDeviceIds[2]),
    Npar15(kPelorinVendorId, kHoxxDeviceIds[1], kTovarSubsystemVendorId, 0x2603, 1, kHoxxDeviceIds[2]),
    Npar15(kPelorinVendorId, kHoxxDeviceIds[3], kTovarSubsystemVendorId, 0x2604, 0, kHoxxDeviceIds[5]),
    Npar15(kPelorinVendorId, kHoxxDeviceIds[4], kTovarSubsystemVendorId, 0x2605, 0, kHoxxDeviceIds[5]),
    Npar15(kPelorinVendorId, kHoxxDeviceIds[6], kTovarSubsystemVendorId, 0x2606, 0, kHoxxDeviceIds[8]),
    Npar15(kPelorinVendorId, kHoxxDeviceIds[7], kTovarSubsystemVendorId, 0x2607, 0, kHoxxDeviceIds[8]),
    // The maker's Tovar boards whose partitioning needs a minimum management firmware.
    Npar15(kMakerVendorId, kTovarTenGigDeviceIds[0], kTovarSubsystemVendorId, kTovarTenGigSubsystemIds[0], 0,
           kTovarTenGigDeviceIds[1]),
    Npar15(kMakerVendorId, kTovarTenGigDeviceIds[0], kTovarSubsystemVendorId, kTovarTenGigSubsystemIds[1], 0,
           kTovarTenGigDeviceIds[1]),
};
// 10G boards that may run the Tkmo partition mode: the earlier maker's vendor id with one OEM's
// subsystem vendor id and one of these subsystem ids (the first four of Ulm's 10G boards of the
// adapter-model data set).
inline constexpr std::uint32_t kTzraTkmoSubsystemVendorId = kUlmSubsystemVendorId;
inline constexpr std::uint32_t kTzraTkmoSubsystemIds[] = {0x5100, 0x5101, 0x5102, 0x5103};
// The Jvc chip whose default partitions reserve virtual functions for functions 0, 1, 4 and 5
// only.
inline constexpr std::uint32_t kHoxaChipNumber = kHoxxDeviceIds[0];

// 10G boards sold under OEM subsystem ids that take the partitions' address assignment; matched
// as above.
inline constexpr BoardIds kNicPartMacBoards[] = {
    {kPelorinVendorId, kHoxxDeviceIds[0], kTovoSubsystemVendorId, 0x1501},
    {kPelorinVendorId, kHoxxDeviceIds[0], kTovoSubsystemVendorId, 0x1502},
    {kPelorinVendorId, kHoxxDeviceIds[1], kTovoSubsystemVendorId, 0x1503},
    {kPelorinVendorId, kHoxxDeviceIds[1], kTovoSubsystemVendorId, 0x1504},
    {kPelorinVendorId, kHoxxDeviceIds[3], kTovoSubsystemVendorId, 0x1505},
    {kPelorinVendorId, kHoxxDeviceIds[4], kTovoSubsystemVendorId, 0x1511},
    {kPelorinVendorId, kHoxxDeviceIds[6], kTovoSubsystemVendorId, 0x1512},
    {kPelorinVendorId, kHoxxDeviceIds[0], kTovarSubsystemVendorId, 0x2601},
    {kPelorinVendorId, kHoxxDeviceIds[0], kTovarSubsystemVendorId, 0x2602},
    {kPelorinVendorId, kHoxxDeviceIds[1], kTovarSubsystemVendorId, 0x2611},
    {kPelorinVendorId, kHoxxDeviceIds[3], kTovarSubsystemVendorId, 0x2612},
    {kPelorinVendorId, kHoxxDeviceIds[4], kTovarSubsystemVendorId, 0x2613},
    {kPelorinVendorId, kHoxxDeviceIds[6], kTovarSubsystemVendorId, 0x2614},
};

// Four-port current-family boards: subsystem vendor and subsystem id.
inline constexpr SubsystemIds kQuadPortBoards[] = {
    {kMakerVendorId, 0x0410},           {kMakerVendorId, 0x0411},         {kTovarSubsystemVendorId, 0x0420},
    {kVardenSubsystemVendorId, 0x0430}, {kMakerVendorId, 0x0412},         {kMakerVendorId, 0x0413},
    {kUlmSubsystemVendorId, 0x0440},    {kTovoSubsystemVendorId, 0x0450}, {kMakerVendorId, 0x0414},
};

constexpr BoardIds MakerBoard(std::uint32_t device_id, const SubsystemIds& board) {
  return {kMakerVendorId, device_id, board.subsystem_vendor_id, board.subsystem_id};
}

// Current-family boards whose storage function sits on a four-port adapter. The iSCSI query
// library uses all rows, the FCoE query library the first eight.
inline constexpr BoardIds kQuadPortStorageBoards[] = {
    MakerBoard(kCurrentStorageDeviceId, kQuadPortBoards[0]),
    MakerBoard(kCurrentStorageDeviceId, kQuadPortBoards[1]),
    MakerBoard(kCurrentStorageAltDeviceId, kQuadPortBoards[0]),
    MakerBoard(kCurrentStorageAltDeviceId, kQuadPortBoards[1]),
    MakerBoard(kCurrentStorageDeviceId, kQuadPortBoards[2]),
    MakerBoard(kCurrentStorageAltDeviceId, kQuadPortBoards[2]),
    MakerBoard(kCurrentStorageDeviceId, kQuadPortBoards[3]),
    MakerBoard(kCurrentStorageAltDeviceId, kQuadPortBoards[3]),
    MakerBoard(kCurrentStorageDeviceId, kQuadPortBoards[4]),
    MakerBoard(kCurrentStorageDeviceId, kQuadPortBoards[5]),
    MakerBoard(kCurrentStorageAltDeviceId, kQuadPortBoards[4]),
    MakerBoard(kCurrentStorageAltDeviceId, kQuadPortBoards[5]),
    MakerBoard(kCurrentStorageDeviceId, kQuadPortBoards[6]),
    MakerBoard(kCurrentStorageAltDeviceId, kQuadPortBoards[6]),
    MakerBoard(kCurrentStorageDeviceId, kQuadPortBoards[7]),
    MakerBoard(kCurrentStorageAltDeviceId, kQuadPortBoards[7]),
    MakerBoard(kCurrentStorageExtraDeviceId, kQuadPortBoards[8]),
};
inline constexpr std::size_t kFcoeQuadPortBoardCount = 8;

// Current-family partition capabilities by board (PCI ids {vendor, device, subsystem vendor,
// subsystem}). Four-port Lka boards: their functions 2 and 3 of each group of four offer
// nothing unless the NVM names the function's capabilities.
struct BoardIds16 {
  std::uint16_t vendor_id;
  std::uint16_t device_id;
  std::uint16_t subsystem_vendor_id;
  std::uint16_t subsystem_id;
};
constexpr BoardIds16 MakerBoard16(std::uint32_t device_id, const SubsystemIds& board) {
  return {static_cast<std::uint16_t>(kMakerVendorId), static_cast<std::uint16_t>(device_id),
          static_cast<std::uint16_t>(board.subsystem_vendor_id), static_cast<std::uint16_t>(board.subsystem_id)};
}
inline constexpr BoardIds16 kQuadPortSkuBoards[] = {
    MakerBoard16(kLkaDeviceId, kQuadPortBoards[0]), MakerBoard16(kLkaMfDeviceId, kQuadPortBoards[0]),
    MakerBoard16(kLkaDeviceId, kQuadPortBoards[1]), MakerBoard16(kLkaMfDeviceId, kQuadPortBoards[1]),
    MakerBoard16(kLkaDeviceId, kQuadPortBoards[2]), MakerBoard16(kLkaMfDeviceId, kQuadPortBoards[2]),
    MakerBoard16(kLkaDeviceId, kQuadPortBoards[3]), MakerBoard16(kLkaMfDeviceId, kQuadPortBoards[3]),
};
// Wkb boards that offer iWARP.
inline constexpr std::uint32_t kWkbIwarpSubsystemIds[] = {0x0581, 0x0582};
inline constexpr BoardIds kWkbIwarpSkuBoards[] = {
    {kMakerVendorId, kWkbDeviceId, kMakerVendorId, kWkbIwarpSubsystemIds[0]},
    {kMakerVendorId, kWkbMfDeviceId, kMakerVendorId, kWkbIwarpSubsystemIds[0]},
    {kMakerVendorId, kWkb50gDeviceId, kMakerVendorId, kWkbIwarpSubsystemIds[0]},
    {kMakerVendorId, kWkb50gMfDeviceId, kMakerVendorId, kWkbIwarpSubsystemIds[0]},
    {kMakerVendorId, kWkbDeviceId, kMakerVendorId, kWkbIwarpSubsystemIds[1]},
    {kMakerVendorId, kWkbMfDeviceId, kMakerVendorId, kWkbIwarpSubsystemIds[1]},
    {kMakerVendorId, kWkb25gDeviceId, kMakerVendorId, kWkbIwarpSubsystemIds[1]},
    {kMakerVendorId, kWkb25gMfDeviceId, kMakerVendorId, kWkbIwarpSubsystemIds[1]},
};
// The one current-family board that runs no multi-function mode: the maker's vendor and
// subsystem vendor id, one device id and two consecutive subsystem ids (rows of the main table).
inline constexpr std::uint32_t kNoMultiFunctionDeviceId = kLka10gDeviceId;
inline constexpr std::uint32_t kNoMultiFunctionSubsystemIds[] = {0x11CA, 0x11CB};
static_assert(kNoMultiFunctionSubsystemIds[1] == kNoMultiFunctionSubsystemIds[0] + 1);
// The boards that may run the Tkmo partition mode are the adapter-model data set's Tkmo boards
// (TkmoBoardTable, adapter_models.h).

// Named boards: the boards the example and test hosts use. Their rows are part of the
// adapter-model data set (adapter_models.h), which carries these names as their model names.
struct Board {
  BoardIds ids;
  const char* name;
};
inline constexpr std::uint32_t kWayfarerLk2SubsystemId = 0x0101;
inline constexpr Board kBoards[] = {
    {{kMakerVendorId, kLkaDeviceId, kMakerVendorId, kWayfarerLk2SubsystemId}, "Kolvan Wayfarer LK2 Dual-Port 25GbE Adapter"},
    {{kMakerVendorId, kLkaMfDeviceId, kMakerVendorId, kWayfarerLk2SubsystemId}, "Kolvan Wayfarer LK2 Dual-Port 25GbE Adapter"},
    {{kMakerVendorId, kWkbDeviceId, kMakerVendorId, 0x0111}, "Kolvan Wayfarer WK1 Dual-Port 100GbE Adapter"},
    {{kMakerVendorId, kLkpDeviceId, kMakerVendorId, 0x0121}, "Kolvan Wayfarer LP4 Quad-Port 25GbE Adapter"},
    {{kPelorinVendorId, kHoxxDeviceIds[0], kPelorinVendorId, 0x0201}, "Brightwave BW57 Dual-Port 10GbE Converged Adapter"},
    {{kPelorinVendorId, kTzrcDeviceId, kPelorinVendorId, 0x0211}, "Brightwave BW52 Dual-Port 10GbE Adapter"},
    {{kPelorinVendorId, kKwadDeviceId, kPelorinVendorId, 0x0301}, "Brightwave BW09 Quad-Port 1GbE Adapter"},
    {{kPelorinVendorId, kKwaeDeviceId, kPelorinVendorId, 0x0311}, "Brightwave BW16 Dual-Port 1GbE Adapter"},
};

// Subsystem vendor ids of the further OEMs that sell the line's boards.
inline constexpr std::uint32_t kOemSubsystemVendorIds[] = {
    0x1A21, 0x1A47, 0x1AB3, 0x1B12, 0x1B58, 0x1BC4, 0x1C17, 0x1C8E, 0x1CD3,
    0x1D25, 0x1D4C, 0x1DB1, 0x1E08, 0x1E71, 0x1EC9, 0x1F0D, 0x1F64, 0x1FA2,
};
// The OEM whose current-family boards have a board predicate of their own.
inline constexpr std::uint32_t kFixedOemSubsystemVendorId = kOemSubsystemVendorIds[2];

// Boards of the earlier maker on which the boot agent prevents iSCSI boot: every board of one
// OEM, and three boards under the earlier maker's own subsystem vendor id.
inline constexpr std::uint32_t kIscsiBootOemSubsystemVendorId = kOemSubsystemVendorIds[12];
inline constexpr std::uint32_t kIscsiBootBoardSubsystemIds[] = {0x0521, 0x0522, 0x0523};

// Port-mode boards (the maker's vendor and subsystem vendor id). The device id follows the
// port mode: list A serves subsystem ids A and B, list B subsystem id C; the last id of both
// lists is the four-port 10 Gb/s mode.
inline constexpr std::uint32_t kPortModeDeviceListA[] = {kWkb40gDeviceId, kWkb10gDeviceId};
inline constexpr std::uint32_t kPortModeDeviceListB[] = {kWkbDeviceId, kWkb25gDeviceId, kWkb10gDeviceId};
inline constexpr std::uint32_t kPortModeSubsystemIdA = 0x0531;
inline constexpr std::uint32_t kPortModeSubsystemIdB = 0x0532;
inline constexpr std::uint32_t kPortModeSubsystemIdC = 0x0533;
// The maker's 100 Gb/s device id, the first of list B.
inline constexpr std::uint32_t kMaker100gDeviceId = kPortModeDeviceListB[0];

// The Tovar Plover board: the maker's vendor id, Tovar's subsystem vendor id, one subsystem id
// and four device ids.
inline constexpr std::uint32_t kPloverSubsystemId = 0x0541;
inline constexpr std::uint32_t kPloverDeviceIds[] = {kWkb25gDeviceId, kWkb10gDeviceId, kWkb50gDeviceId,
                                                     kWkb25gMfDeviceId};

// The Marsel Tansy Wkb boards (the maker's vendor and subsystem vendor id): nine device and
// subsystem id pairs over five device ids.
struct DeviceSubsystem {
  std::uint32_t device_id;
  std::uint32_t subsystem_id;
};
inline constexpr std::uint32_t kMarselTansySubsystemIds[] = {0x0551, 0x0552, 0x0553, 0x0554};
inline constexpr DeviceSubsystem kMarselTansyWkbBoards[] = {
    {kWkbDeviceId, kMarselTansySubsystemIds[0]},    {kWkbMfDeviceId, kMarselTansySubsystemIds[0]},
    {kWkbDeviceId, kMarselTansySubsystemIds[1]},    {kWkbMfDeviceId, kMarselTansySubsystemIds[1]},
    {kWkb50gDeviceId, kMarselTansySubsystemIds[2]}, {kWkb50gMfDeviceId, kMarselTansySubsystemIds[2]},
    {kWkb25gDeviceId, kMarselTansySubsystemIds[2]}, {kWkb50gDeviceId, kMarselTansySubsystemIds[3]},
    {kWkb50gMfDeviceId, kMarselTansySubsystemIds[3]},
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
    {kPelorinVendorId, kHoxxDeviceIds[0], "BW57xx Hoxx 10 Gigabit Ethernet"},
    {kPelorinVendorId, kHoxxDeviceIds[1], "BW57xx Hoxx 10 Gigabit Ethernet"},
    {kPelorinVendorId, kHoxxDeviceIds[2], "BW57xx Hoxx 10 Gigabit Ethernet Multi Function"},
    {kPelorinVendorId, kHoxxDeviceIds[3], "BW57xx Hoxx 10 Gigabit Ethernet"},
    {kPelorinVendorId, kHoxxDeviceIds[4], "BW57xx Hoxx 10 Gigabit Ethernet"},
    {kPelorinVendorId, kHoxxDeviceIds[5], "BW57xx Hoxx 10 Gigabit Ethernet Multi Function"},
    {kPelorinVendorId, kHoxxDeviceIds[6], "BW57xx Hoxx 10 Gigabit Ethernet"},
    {kPelorinVendorId, kHoxxDeviceIds[7], "BW57xx Hoxx 10 Gigabit Ethernet"},
    {kPelorinVendorId, kHoxxDeviceIds[8], "BW57xx Hoxx 10 Gigabit Ethernet Multi Function"},
    {kPelorinVendorId, kHoxxDeviceIds[9], "BW57xx Hoxx 10 Gigabit Ethernet"},
    {kPelorinVendorId, kHoxxDeviceIds[10], "BW57xx Hoxx 10 Gigabit Ethernet"},
    {kPelorinVendorId, kLkaDeviceId, "WF2 Lka 25GbE Controller"},
    {kPelorinVendorId, kLka10gDeviceId, "WF2 Lka 10GbE Controller"},
    {kMakerVendorId, kTzraDeviceId, "BW57xx Tzra 10 Gigabit Ethernet"},
    {kMakerVendorId, kHoxxDeviceIds[6], "BW57xx Hoxx 10 Gigabit Ethernet"},
    {kMakerVendorId, kHoxxDeviceIds[8], "BW57xx Hoxx 10 Gigabit Ethernet Multi Function"},
    {kMakerVendorId, kLkaDeviceId, "WF2 Lka 25GbE Controller"},
    {kMakerVendorId, kLkaMfDeviceId, "WF2 Lka 25GbE Controller Multi Function"},
    {kMakerVendorId, kLka10gDeviceId, "WF2 Lka 10GbE Controller"},
    {kMakerVendorId, kLka10gMfDeviceId, "WF2 Lka 10GbE Controller Multi Function"},
    {kMakerVendorId, kLka50gDeviceId, "WF2 Lka 50GbE Controller"},
    {kMakerVendorId, kLka50gMfDeviceId, "WF2 Lka 50GbE Controller Multi Function"},
    {kMakerVendorId, kWkbDeviceId, "WF2 Wkb 100GbE Controller"},
    {kMakerVendorId, kWkbMfDeviceId, "WF2 Wkb 100GbE Controller Multi Function"},
    {kMakerVendorId, kWkb40gDeviceId, "WF2 Wkb 40GbE Controller"},
    {kMakerVendorId, kWkb25gDeviceId, "WF2 Wkb 25GbE Controller"},
    {kMakerVendorId, kWkb10gDeviceId, "WF2 Wkb 10GbE Controller"},
    {kMakerVendorId, kWkb50gDeviceId, "WF2 Wkb 50GbE Controller"},
    {kMakerVendorId, kWkb25gMfDeviceId, "WF2 Wkb 25GbE Controller Multi Function"},
    {kMakerVendorId, kWkb50gMfDeviceId, "WF2 Wkb 50GbE Controller Multi Function"},
    {kMakerVendorId, kLkpDeviceId, "WF2 Lkp 25GbE Controller"},
    {kMakerVendorId, kLkpMfDeviceId, "WF2 Lkp 25GbE Controller Multi Function"},
    {kMakerVendorId, kLkp100gDeviceId, "WF2 Lkp 100GbE Controller"},
    {kMakerVendorId, kLkp100gMfDeviceId, "WF2 Lkp 100GbE Controller Multi Function"},
    {kMakerVendorId, kCurrentStorageDeviceId, "WF2 Lka Storage Function"},
    {kMakerVendorId, kCurrentStorageAltDeviceId, "WF2 Lkp Storage Function"},
    {kMakerVendorId, kCurrentStorageExtraDeviceId, "WF2 Wkb Storage Function"},
};

// The diagnostic tests a PCI function offers, by chip (chip number = chip revision >> 12, the
// function's device id in this line; the revision letter in bits 8 to 11, the metal below).
// The external memory test runs on the older ASIC revisions 0 to 7 and 9 to 12 and on the
// second gigabit family's chips.
inline constexpr std::uint32_t kMemoryTestChipNumbers[] = {kKwadDeviceId, kKwaeDeviceId, kKwafDeviceId};
// The loopback and EEPROM tests of the Kwad chip need one of four revisions; a revision is
// compared with its low metal bits ignored (four, or five for the last).
struct ChipRevision {
  std::uint32_t chip_rev;
  std::uint32_t ignored_bits;
};
inline constexpr std::uint32_t kRevisionTestChipNumber = kKwadDeviceId;
inline constexpr ChipRevision kRevisionTestRevisions[] = {{(kKwadDeviceId << 12) | 0x000, 0xF},
                                                          {(kKwadDeviceId << 12) | 0x010, 0xF},
                                                          {(kKwadDeviceId << 12) | 0x100, 0xF},
                                                          {(kKwadDeviceId << 12) | 0x120, 0x1F}};
// The chip number no self test knows.
inline constexpr std::uint32_t kUntestableChipNumber = 12;
// The 10G variants the function predicates name: the first chips (Jva, Jvah) and generation
// Jvb.
inline constexpr const auto& kTzraVariantADeviceIds = kFirstTenGigChipIds;
inline constexpr const auto& kTzraVariantBDeviceIds = kJvbDeviceIds;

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

// The drivers the firmware tool works through, each with the oldest version it accepts.
struct ToolDriverMinimum {
  const char* driver;
  unsigned major;
  unsigned minor;
  unsigned build;
};
inline constexpr ToolDriverMinimum kFirmwareToolDrivers[] = {
    {"pwf2", 7, 8, 0}, {"pwf2x", 7, 8, 0}, {"dorv", 7, 8, 0}, {"reviduv", 3, 30, 0}};

}  // namespace skelder::product
