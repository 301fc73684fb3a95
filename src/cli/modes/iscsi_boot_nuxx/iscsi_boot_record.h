#pragma once
// The current family's iSCSI boot configuration record, NUXX_ISCSI_CFG: the first 24,580 bytes
// of the adapter's ISCSI_CFG image, a version word and four port blocks of 6,144 bytes (block k
// for the port whose number on its adapter is k), integers little-endian. The record is kept as
// the bytes the adapter gave (objects::DvIscsiBootCfg) and read and changed through a view of
// its fields: each field is the span of its own bytes, so a half-word is written alone (the
// other half of its word keeps its value), a flag through its mask alone, and a text in its fixed
// NUL-padded array. Every byte the view does not name goes back to the adapter as it was read.

#include <cstddef>
#include <cstdint>
#include <span>

#include "objects/port/dv_physical_port.h"

namespace skelder::cli::iscsi_boot {

inline constexpr std::size_t kRecordBytes = sizeof(objects::DvIscsiBootCfg::bytes);
static_assert(kRecordBytes == 24580);
inline constexpr std::size_t kBlockBytes = 6144;
inline constexpr std::uint32_t kBlockCount = 4;
inline constexpr std::uint32_t kTargetCount = 2;  // of the block's four target slots, those the mode uses
inline constexpr std::size_t kTextBytes = 256;
inline constexpr std::size_t kSecretBytes = 16;

// Flags of the generic control word.
inline constexpr std::uint32_t kChapEnabled = 0x001;
inline constexpr std::uint32_t kDhcpTcpIp = 0x002;
inline constexpr std::uint32_t kDhcpIscsi = 0x004;
inline constexpr std::uint32_t kIpv6Enabled = 0x008;
inline constexpr std::uint32_t kIpv4Fallback = 0x010;
inline constexpr std::uint32_t kAddressRedirect = 0x080;
inline constexpr std::uint32_t kMutualChap = 0x100;
// The VLAN switch of the initiator's control word; a target's connect switch.
inline constexpr std::uint32_t kInitiatorVlan = 0x2;
inline constexpr std::uint32_t kTargetEnabled = 0x1;
// The PF number in the low four bits of the block's control word.
inline constexpr std::uint32_t kPfNumberMask = 0xF;

// The initiator's five addresses, entries 0 to 4 of both address groups.
enum class Address : std::uint8_t { kInitiator, kSubnetMask, kDefaultGateway, kPrimaryDns, kSecondaryDns };
inline constexpr std::uint32_t kInitiatorAddresses = 5;

// One port block of a record.
class PortBlock {
 public:
  PortBlock(objects::DvIscsiBootCfg& record, std::uint32_t port);

  std::span<std::uint8_t> CtrlWord() { return Bytes(0, 4); }
  std::span<std::uint8_t> GenericCtrlFlags() { return Bytes(24, 4); }
  std::span<std::uint8_t> DhcpRequestTimeout() { return Bytes(28, 2); }
  std::span<std::uint8_t> TargetLoginTimeout() { return Bytes(30, 2); }
  std::span<std::uint8_t> DhcpVendorId() { return Bytes(32, kTextBytes); }
  std::span<std::uint8_t> Ipv4Address(Address a) { return Bytes(536 + 4 * static_cast<std::size_t>(a), 4); }
  std::span<std::uint8_t> Ipv6Address(Address a) { return Bytes(592 + 16 * static_cast<std::size_t>(a), 16); }
  std::span<std::uint8_t> InitiatorName() { return Bytes(816, kTextBytes); }
  std::span<std::uint8_t> InitiatorChapId() { return Bytes(1072, kTextBytes); }
  std::span<std::uint8_t> InitiatorChapSecret() { return Bytes(1328, kSecretBytes); }
  std::span<std::uint8_t> VlanId() { return Bytes(1344, 2); }
  std::span<std::uint8_t> InitiatorCtrlFlags() { return Bytes(1348, 4); }

  // Boot target slot t (0 or 1).
  std::span<std::uint8_t> TargetCtrlFlags(std::uint32_t t) { return Target(t, 0, 4); }
  std::span<std::uint8_t> TcpPort(std::uint32_t t) { return Target(t, 4, 2); }
  std::span<std::uint8_t> TargetIpv4(std::uint32_t t) { return Target(t, 40, 4); }
  std::span<std::uint8_t> TargetIpv6(std::uint32_t t) { return Target(t, 44, 16); }
  std::span<std::uint8_t> BootLun(std::uint32_t t) { return Target(t, 60, 4); }
  std::span<std::uint8_t> TargetName(std::uint32_t t) { return Target(t, 68, kTextBytes); }
  std::span<std::uint8_t> TargetChapId(std::uint32_t t) { return Target(t, 324, kTextBytes); }
  std::span<std::uint8_t> TargetChapSecret(std::uint32_t t) { return Target(t, 580, kSecretBytes); }

  // The address of the initiator or of target t in the form the IPv6 flag chooses.
  std::span<std::uint8_t> InitiatorAddress(Address a, bool ipv6) { return ipv6 ? Ipv6Address(a) : Ipv4Address(a); }
  std::span<std::uint8_t> TargetAddress(std::uint32_t t, bool ipv6) { return ipv6 ? TargetIpv6(t) : TargetIpv4(t); }

  std::uint32_t PfNumber();
  // The new PF number replaces bits 0-3 of the control word; its other bits keep their values.
  void SetPfNumber(std::uint32_t pf);
  bool Ipv6();
  bool Flag(std::span<std::uint8_t> word, std::uint32_t mask);

 private:
  std::span<std::uint8_t> Bytes(std::size_t offset, std::size_t size) { return mBlock.subspan(offset, size); }
  std::span<std::uint8_t> Target(std::uint32_t t, std::size_t offset, std::size_t size) {
    return Bytes(1816 + 1024 * static_cast<std::size_t>(t) + offset, size);
  }

  std::span<std::uint8_t, kBlockBytes> mBlock;
};

// The record's view: NUXX_ISCSI_CFG over the bytes of a DvIscsiBootCfg.
class NUXX_ISCSI_CFG {
 public:
  explicit NUXX_ISCSI_CFG(objects::DvIscsiBootCfg& record) : mRecord(record) {}
  std::span<std::uint8_t> Version() { return {mRecord.bytes, 4}; }
  // Block k of the four (k below kBlockCount).
  PortBlock Block(std::uint32_t port) { return PortBlock(mRecord, port); }

 private:
  objects::DvIscsiBootCfg& mRecord;
};

}  // namespace skelder::cli::iscsi_boot
