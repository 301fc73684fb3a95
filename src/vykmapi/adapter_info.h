#pragma once
// The two versioned adapter-information records the queries fill. Both cross the library
// boundary: callers read them at the offsets checked below. The caller sets the version;
// the query fills what that version (and every lower one) defines.

#include <cstddef>
#include <cstdint>

#include "vykmapi/adapter_record.h"

inline constexpr std::uint32_t kAdapterInfoVersion = 16;  // the highest VYK_ADAPTER_INFO version
inline constexpr std::uint32_t kPlorInfoVersion = 13;     // the highest VYK_PLOR_ADAPTER_INFO_EX version

struct VYK_ADAPTER_INFO {
  std::uint32_t version;
  std::uint32_t flags;
  AdapterInfoBlock block;
  std::uint32_t vendor_id;
  std::uint32_t device_id;
  std::uint32_t subsys_vendor_id;
  std::uint32_t subsys_id;
  char pci_vendor[80];
  // revision, PCI bus, PCI device, function, fifth word, memory base low and high, interrupt
  // line, PHY id, PHY address.
  std::uint32_t location[10];
  std::uint32_t chip_rev;  // GetChipRevId, all ones when it gives 0
  std::uint32_t media_type;
  std::uint32_t line_speed;
  std::uint32_t link_state;
  std::uint32_t duplex_mode;
  std::uint32_t chip_rev_id;  // version 3
  char driver_name[32];       // version 4
  std::uint32_t chip_word_after_driver;
  char chip_text[16];
  std::uint32_t chip_words[4];
  std::uint32_t word_after_mtu;  // version 6
  std::uint32_t reserved772;
  std::uint64_t max_speed;  // version 5
  std::uint32_t mtu;
  std::uint32_t diag_held_elsewhere;  // version 5: another process holds the diagnostic lock
  std::uint32_t word_before_pause;    // version 7
  std::uint32_t chip_words_after_function_id[3];
  IPV6_ADDR_INFO ipv6;  // version 8
  IPV6_GATEWAY_INFO ipv6_gateway;
  std::uint32_t word_after_ipv6_gateway;
  std::uint32_t iscsi_handle;  // version 9
  std::uint32_t fcoe_handle;
  std::uint8_t reserved980[44];
  std::uint32_t link_speed;  // kb/s
  std::uint32_t reserved1028;
  std::uint32_t drv_build;  // version 9
  std::uint32_t speed_cap_mask;
  std::uint8_t reserved1040[336];
  std::uint64_t chip_u64[4];  // version 9
  std::uint8_t reserved1408[12];
  std::uint32_t drv_major;  // version 10
  std::uint32_t drv_minor;
  std::uint32_t pci_domain;  // version 11
  std::uint32_t vantix_capability;  // version 12, current family
  std::uint32_t vantix_enabled;
  std::uint32_t driver_speed;
  std::uint32_t mfw_speed;
  std::uint32_t fec_autoneg[2];
  std::uint32_t fec_forced[2];
  std::uint32_t reserved1464;
  std::uint32_t oem_mode;     // version 13
  std::uint32_t native_kind;  // version 14
  std::uint32_t port_shutdown;  // version 15
  std::uint64_t speed_caps;     // version 16
};
static_assert(sizeof(VYK_ADAPTER_INFO) == 1488);
static_assert(offsetof(VYK_ADAPTER_INFO, block) == 8);
static_assert(offsetof(VYK_ADAPTER_INFO, vendor_id) == 540);
static_assert(offsetof(VYK_ADAPTER_INFO, pci_vendor) == 556);
static_assert(offsetof(VYK_ADAPTER_INFO, location) == 636);
static_assert(offsetof(VYK_ADAPTER_INFO, chip_rev) == 676);
static_assert(offsetof(VYK_ADAPTER_INFO, chip_rev_id) == 696);
static_assert(offsetof(VYK_ADAPTER_INFO, driver_name) == 700);
static_assert(offsetof(VYK_ADAPTER_INFO, chip_words) == 752);
static_assert(offsetof(VYK_ADAPTER_INFO, word_after_mtu) == 768);
static_assert(offsetof(VYK_ADAPTER_INFO, max_speed) == 776);
static_assert(offsetof(VYK_ADAPTER_INFO, mtu) == 784);
static_assert(offsetof(VYK_ADAPTER_INFO, diag_held_elsewhere) == 788);
static_assert(offsetof(VYK_ADAPTER_INFO, ipv6) == 808);
static_assert(offsetof(VYK_ADAPTER_INFO, ipv6_gateway) == 936);
static_assert(offsetof(VYK_ADAPTER_INFO, iscsi_handle) == 972);
static_assert(offsetof(VYK_ADAPTER_INFO, link_speed) == 1024);
static_assert(offsetof(VYK_ADAPTER_INFO, drv_build) == 1032);
static_assert(offsetof(VYK_ADAPTER_INFO, speed_cap_mask) == 1036);
static_assert(offsetof(VYK_ADAPTER_INFO, chip_u64) == 1376);
static_assert(offsetof(VYK_ADAPTER_INFO, drv_major) == 1420);
static_assert(offsetof(VYK_ADAPTER_INFO, pci_domain) == 1428);
static_assert(offsetof(VYK_ADAPTER_INFO, vantix_capability) == 1432);
static_assert(offsetof(VYK_ADAPTER_INFO, fec_forced) == 1456);
static_assert(offsetof(VYK_ADAPTER_INFO, oem_mode) == 1468);
static_assert(offsetof(VYK_ADAPTER_INFO, native_kind) == 1472);
static_assert(offsetof(VYK_ADAPTER_INFO, speed_caps) == 1480);

struct VYK_PLOR_ADAPTER_INFO_EX {
  std::uint32_t version;
  std::uint32_t pci_bus;  // version 4
  std::uint32_t pci_device;
  std::uint32_t function_no;
  std::uint32_t vendor_id;
  std::uint32_t device_id;
  std::uint32_t subsys_vendor_id;
  std::uint32_t subsys_id;
  std::uint32_t mem_base_low;
  std::uint32_t mem_base_high;
  std::uint32_t bus_type;  // version 1: 3 PCI Express
  std::uint32_t bus_speed;  // the legacy driver's bus speed word
  std::uint32_t pcie_link;  // version 8, PCI Express only
  std::uint32_t phy_id;
  std::uint32_t phy_addr;
  std::uint32_t irq_line;
  std::uint32_t chip_rev;
  std::uint8_t permanent_mac[8];
  std::uint32_t reserved76;
  std::uint32_t media_type;
  std::uint32_t line_speed;
  std::uint32_t duplex_mode;
  std::uint32_t link_state;
  std::uint8_t current_mac[8];
  std::uint32_t drv_major;
  std::uint32_t drv_minor;
  std::uint32_t driver_not_loaded;  // 0 when the driver is loaded
  std::uint32_t supported_flag;
  std::uint32_t adv_speed;
  std::uint32_t autoneg_off;
  std::uint32_t legacy_word;  // version 2, legacy family only
  std::uint32_t max_speed_code;
  std::uint32_t link_speed;  // kb/s
  std::uint32_t drv_build;   // version 3
  std::uint32_t vlan;        // version 4
  std::uint32_t wol_enabled;
  std::uint32_t word_after_pause;  // version 5
  std::uint32_t nvram_size;        // version 6
  std::uint32_t function_id;       // version 7
  std::uint32_t mf_mode;
  std::uint32_t highest_vnic_in_port;
  std::uint32_t pause_flags;  // version 8
  std::uint32_t pcie_words[2];
  std::uint32_t ext_info;
  std::uint16_t ext_detail;
  std::uint8_t reserved190[10];
  std::uint64_t ext_value;
  std::uint8_t chip_address_bytes[6];
  std::uint8_t reserved214[66];
  std::uint32_t chip_words[2];  // version 9
  std::uint8_t fcoe_mac[6];     // version 11
  std::uint8_t reserved294[2];
  std::uint8_t fcoe_port_name[8];
  std::uint8_t fcoe_node_name[8];
  std::uint32_t current_word;  // version 12
  std::uint32_t uMaxPhyPorts;  // version 11
  std::uint32_t chip_word;     // version 12
  std::uint32_t current_words[2];  // version 13
  std::uint32_t reserved332;
};
static_assert(offsetof(VYK_PLOR_ADAPTER_INFO_EX, bus_type) == 40);
static_assert(offsetof(VYK_PLOR_ADAPTER_INFO_EX, pcie_link) == 48);
static_assert(offsetof(VYK_PLOR_ADAPTER_INFO_EX, permanent_mac) == 68);
static_assert(offsetof(VYK_PLOR_ADAPTER_INFO_EX, media_type) == 80);
static_assert(offsetof(VYK_PLOR_ADAPTER_INFO_EX, current_mac) == 96);
static_assert(offsetof(VYK_PLOR_ADAPTER_INFO_EX, driver_not_loaded) == 112);
static_assert(offsetof(VYK_PLOR_ADAPTER_INFO_EX, legacy_word) == 128);
static_assert(offsetof(VYK_PLOR_ADAPTER_INFO_EX, drv_build) == 140);
static_assert(offsetof(VYK_PLOR_ADAPTER_INFO_EX, wol_enabled) == 148);
static_assert(offsetof(VYK_PLOR_ADAPTER_INFO_EX, function_id) == 160);
static_assert(offsetof(VYK_PLOR_ADAPTER_INFO_EX, pause_flags) == 172);
static_assert(offsetof(VYK_PLOR_ADAPTER_INFO_EX, pcie_words) == 176);
static_assert(offsetof(VYK_PLOR_ADAPTER_INFO_EX, ext_info) == 184);
static_assert(offsetof(VYK_PLOR_ADAPTER_INFO_EX, ext_detail) == 188);
static_assert(offsetof(VYK_PLOR_ADAPTER_INFO_EX, ext_value) == 200);
static_assert(offsetof(VYK_PLOR_ADAPTER_INFO_EX, chip_address_bytes) == 208);
static_assert(offsetof(VYK_PLOR_ADAPTER_INFO_EX, chip_words) == 280);
static_assert(offsetof(VYK_PLOR_ADAPTER_INFO_EX, fcoe_mac) == 288);
static_assert(offsetof(VYK_PLOR_ADAPTER_INFO_EX, fcoe_port_name) == 296);
static_assert(offsetof(VYK_PLOR_ADAPTER_INFO_EX, fcoe_node_name) == 304);
static_assert(offsetof(VYK_PLOR_ADAPTER_INFO_EX, current_word) == 312);
static_assert(offsetof(VYK_PLOR_ADAPTER_INFO_EX, uMaxPhyPorts) == 316);
static_assert(offsetof(VYK_PLOR_ADAPTER_INFO_EX, current_words) == 324);
static_assert(sizeof(VYK_PLOR_ADAPTER_INFO_EX) == 336);

// The query entries.
std::uint32_t VykmapiGetNumPhyNic(std::uint32_t* count);
std::uint32_t VykmapiGetAllPhyNic(AdapterInfoBlock* entries, std::uint32_t capacity);
std::uint32_t VykmapiGetNumPhyNicEx(std::uint32_t* count);
std::uint32_t VykmapiGetAllPhyNicHandles(std::uint32_t* handles, std::uint32_t capacity);
std::uint32_t VykmapiGetPhyNic(std::uint32_t handle, VYK_ADAPTER_INFO* info);
std::uint32_t VykmapiGetPLORNicInfoEx(std::uint32_t handle, VYK_PLOR_ADAPTER_INFO_EX* info);
