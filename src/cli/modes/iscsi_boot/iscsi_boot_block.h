#pragma once
// The 10G family's iSCSI boot block as the iscsibootcfg mode reads it: field views over the
// 2,048 bytes the port object hands out (DvPhysicalPort::GetIscsiCfg, host order). Every field is
// a span of the block's own bytes, little-endian; nothing else is touched, so the bytes no field
// names travel unchanged. A text field of capacity c is c + 1 bytes; its view is the first c
// bytes, so the last one (the terminator byte) keeps what it holds.
//
//   0-3       signature 0x6269, layout version 0x0200
//   4-7       flags: bit 0 CHAP authentication, 1 TCP/IP parameters by DHCP, 2 iSCSI parameters
//             by DHCP, 3 boot to the target, 5 TCP timestamps, 6 target as first hard disk,
//             7 HBA boot mode, 8 IPv6 addresses (clear: IPv4), 9 boot to the target one time
//             disabled (bit 3 is then not looked at)
//   8-40      DHCP vendor id (32 characters and the terminator byte)
//   41, 42    link-up delay time, LUN busy retry count
//   128-129   MPIO flags: bit 0 MPIO mode, 1 independent target portal, 2 independent target name
//   130-135   MPIO MAC address, first byte first
//   168 ...   initiator address, subnet mask, default gateway, primary and secondary DNS server,
//             16 bytes each (an IPv4 address in the first four)
//   248, 377  initiator iSCSI name, CHAP id (128 characters each and the terminator byte)
//   506       initiator CHAP secret (16 characters and the terminator byte)
//   704 + 576n  boot target n (0 and 1): flags (u16, bit 0 connect), TCP port (u16 at 2), address
//             (16 bytes at 4), boot LUN (u16 at 20), CHAP id (at 22), CHAP secret (at 151),
//             iSCSI name (at 168)
//   2044-2047 the check word, which the port object writes

#include <cstddef>
#include <cstdint>
#include <span>

#include "objects/port/dv_physical_port.h"

namespace skelder::cli::ten_gig_iscsi_boot {

inline constexpr std::uint32_t kTargetCount = 2;
inline constexpr std::size_t kAddressBytes = 16;
inline constexpr std::size_t kIpv4Bytes = 4;
inline constexpr std::size_t kMacBytes = 6;
inline constexpr std::size_t kVendorIdChars = 32;
inline constexpr std::size_t kNameChars = 128;
inline constexpr std::size_t kSecretChars = 16;

class iscsi_boot_target_ver2 {
 public:
  static constexpr std::uint16_t kConnect = 0x1;

  explicit iscsi_boot_target_ver2(std::span<std::uint8_t, 576> bytes) : mBytes(bytes) {}

  std::span<std::uint8_t> target_flags() const { return At(0, 2); }
  std::span<std::uint8_t> tcp_port() const { return At(2, 2); }
  std::span<std::uint8_t> target_ip_address() const { return At(4, kAddressBytes); }
  std::span<std::uint8_t> boot_lun() const { return At(20, 2); }
  std::span<std::uint8_t> target_chap_id() const { return At(22, kNameChars); }
  std::span<std::uint8_t> target_chap_secret() const { return At(151, kSecretChars); }
  std::span<std::uint8_t> target_iscsi_name() const { return At(168, kNameChars); }

 private:
  std::span<std::uint8_t> At(std::size_t offset, std::size_t size) const { return mBytes.subspan(offset, size); }

  std::span<std::uint8_t, 576> mBytes;
};

class iscsi_boot_cfg_ver2 {
 public:
  static constexpr std::uint32_t kChapAuthentication = 0x1;
  static constexpr std::uint32_t kTcpIpViaDhcp = 0x2;
  static constexpr std::uint32_t kIscsiViaDhcp = 0x4;
  static constexpr std::uint32_t kBootToTarget = 0x8;
  static constexpr std::uint32_t kUseTcpTimestamp = 0x20;
  static constexpr std::uint32_t kTargetAsFirstHdd = 0x40;
  static constexpr std::uint32_t kHbaBootMode = 0x80;
  static constexpr std::uint32_t kIpv6 = 0x100;
  static constexpr std::uint32_t kOneTimeDisabled = 0x200;
  static constexpr std::uint16_t kMpioMode = 0x1;
  static constexpr std::uint16_t kIndependentTargetPortal = 0x2;
  static constexpr std::uint16_t kIndependentTargetName = 0x4;

  explicit iscsi_boot_cfg_ver2(objects::DvTenGigIscsiBootBlock& block) : mBytes(block.bytes) {}

  std::span<std::uint8_t> flags() const { return At(4, 4); }
  std::span<std::uint8_t> dhcp_vendor_id() const { return At(8, kVendorIdChars); }
  std::span<std::uint8_t> link_up_delay_time() const { return At(41, 1); }
  std::span<std::uint8_t> lun_busy_retry_count() const { return At(42, 1); }
  std::span<std::uint8_t> mpio_flags() const { return At(128, 2); }
  std::span<std::uint8_t> mpio_mac_address() const { return At(130, kMacBytes); }
  std::span<std::uint8_t> initiator_ip_address() const { return At(168, kAddressBytes); }
  std::span<std::uint8_t> subnet_mask() const { return At(184, kAddressBytes); }
  std::span<std::uint8_t> default_gateway() const { return At(200, kAddressBytes); }
  std::span<std::uint8_t> primary_dns() const { return At(216, kAddressBytes); }
  std::span<std::uint8_t> secondary_dns() const { return At(232, kAddressBytes); }
  std::span<std::uint8_t> initiator_iscsi_name() const { return At(248, kNameChars); }
  std::span<std::uint8_t> initiator_chap_id() const { return At(377, kNameChars); }
  std::span<std::uint8_t> initiator_chap_secret() const { return At(506, kSecretChars); }
  // Boot target n, which must be 0 or 1 (any other number is target 0).
  iscsi_boot_target_ver2 targets(std::uint32_t n) const {
    return iscsi_boot_target_ver2(mBytes.subspan<704, 2 * 576>().subspan(576 * (n < kTargetCount ? n : 0)).first<576>());
  }

  std::uint32_t FlagWord() const;
  // The block's addresses are IPv6 (flags bit 8).
  bool Ipv6() const { return (FlagWord() & kIpv6) != 0; }

 private:
  std::span<std::uint8_t> At(std::size_t offset, std::size_t size) const { return mBytes.subspan(offset, size); }

  std::span<std::uint8_t, 2048> mBytes;
};

inline std::uint32_t iscsi_boot_cfg_ver2::FlagWord() const {
  const std::span<std::uint8_t> f = flags();
  return std::uint32_t{f[0]} | std::uint32_t{f[1]} << 8 | std::uint32_t{f[2]} << 16 | std::uint32_t{f[3]} << 24;
}

}  // namespace skelder::cli::ten_gig_iscsi_boot
