#pragma once
// The library's records of the host's network functions: the interface entry that discovery
// makes per interface, and the adapter record that every entry works on, known to callers only
// by its handle.

#include <cstddef>
#include <cstdint>

#include "vykmapi/base/cold_room.h"
#include "vykmapi/base/kept_text.h"
#include "vykmapi/vykmapi.h"

inline constexpr std::size_t kIfiNameSize = 16;
// A record's service name is an interface's (at most kIfiNameSize - 1 characters), or a storage
// child's: "iscsi_" or "fcoe_" followed by its network device's name (of at most 63 characters).
inline constexpr std::size_t kServiceNameSize = 72;
// An FCoE child's fc_host name is the name of a folder entry (at most 255 characters).
inline constexpr std::size_t kFcHostNameSize = 256;

inline constexpr std::uint32_t kUnset = 0xFFFFFFFF;

// An interface's IPv6 addresses and gateway, as discovery and the TCP/IP reading leave them.
struct RecordIpv6 {
  IPV6_ADDR_INFO addrs;
  IPV6_GATEWAY_INFO gateway;
};

// Words of the callers' adapter records that no reading here fills: they read as zero unless
// something sets them. A query leaves a legacy chip's register base in the third chip word.
struct RecordPassedWords {
  std::uint32_t chip_word_after_driver;
  char chip_text[16];
  std::uint32_t chip_words_a[4];
  std::uint32_t supported_word2;
  std::uint32_t word_after_mtu;
  std::uint32_t word_before_pause;
  std::uint8_t chip_bytes_b[20];
  std::uint32_t chip_words_after_function_id[3];
  std::uint32_t word_after_domain;
  std::uint8_t chip_address_bytes[8];
  std::uint32_t word_after_ipv6_gateway;
  std::uint32_t chip_words_c[2];
  std::uint32_t current_word_a;
  std::uint32_t current_words_b[2];
};

// An FCoE child's fc_host name, ended by a zero byte.
struct FcHostName {
  char text[kFcHostNameSize];
};

struct PhyFwCtx;

// The 10G permanent-MAC reader's decoding of a function's blocks: the host scan
// (ThisThreadsHostScan, core/device_words.h) and snapshot generation it was read in, the port and
// multi-function mode it found, and a fingerprint of the record's words it was read with and of
// the other fields it wrote (ten_gig/ten_gig_mac.cpp).
struct TzraKeptIdentity {
  std::uint64_t generation;
  std::uint64_t fingerprint;
  std::uint32_t scan;  // 0: nothing kept
  std::uint8_t port;
  std::uint8_t mf_mode;
};

// The 10G port identification's reads of a function (ten_gig/ten_gig_identity.cpp): the host scan
// and snapshot generation they were made in, a fingerprint of the record's words they depend on,
// the function's identity word, four-port flag and shared-memory base, the port swap strap word
// (read live every time) and the port block's three configuration words it was read with.
struct TzraKeptPort {
  std::uint64_t generation;
  std::uint64_t fingerprint;
  std::uint32_t scan;  // 0: nothing kept
  std::uint32_t identity;
  std::uint32_t base;
  std::uint32_t spio;
  std::uint32_t words[3];  // port_hw_cfg_word, ext_phy_config, ext_phy2_config
  std::uint8_t is4;
  std::uint8_t spio_read;
};

// One interface found by discovery.
struct IFI_INFO {
  char ifi_name[kIfiNameSize];  // service name, such as vmnic0
  std::uint8_t ifi_haddr[8];    // MAC address, the first six bytes used
  std::uint16_t ifi_hlen;       // never set
  std::uint16_t ifi_flags;      // bit 0: interface up
  std::uint32_t ifi_mtu;
  char ip_addr[kAddressTextSize];
  char subnet_mask[kAddressTextSize];
  char default_gateway[kAddressTextSize];
  IPV6_ADDR_INFO ipv6;
  IPV6_GATEWAY_INFO ipv6_gateway;
  IFI_INFO* ifi_next;
};

struct AdapterRecord {
  AdapterRecord* next;
  AdapterRecord* prev;
  std::uint32_t handle;
  char service_name[kServiceNameSize];
  int fd;  // the datagram socket the record keeps for its interface requests; -1 none
  std::uint32_t flags;
  AdapterInfoBlock info;

  // PCI identity.
  std::uint32_t vendor_id;
  std::uint32_t device_id;
  std::uint32_t subsys_vendor_id;
  std::uint32_t subsys_id;
  KeptText<80> pci_vendor;  // the same few names in every record

  // Location and link words (the first ten in VYK_ADAPTER_INFO order).
  std::uint32_t revision;
  std::uint32_t pci_bus;
  std::uint32_t pci_device;
  std::uint32_t function_no;
  std::uint32_t location_word5;
  std::uint32_t mem_base_low;
  std::uint32_t mem_base_high;
  std::uint32_t irq_line;
  std::uint32_t phy_id;
  std::uint32_t phy_addr;
  std::uint32_t chip_rev_id;
  std::uint32_t media_type;
  std::uint32_t line_speed;
  std::uint32_t link_state;

  int hMutex;  // the diagnostic semaphore set while this process holds the function; -1 none
  int diag_fd;  // the driver node opened in diagnostic mode; -1 none

  char driver_name[32];
  std::uint32_t duplex_mode;
  std::uint32_t supported_flag;
  char fw_version[32];

  std::uint64_t max_speed;  // bits per second
  std::uint32_t link_speed;  // kb/s
  std::uint32_t drv_major;
  std::uint32_t drv_minor;
  std::uint32_t drv_build;
  std::uint32_t mtu;
  std::uint32_t autoneg;
  std::uint32_t adv_speed;
  std::uint32_t temperature;  // the chip's, as the 10G and current families' readers leave it

  AdapterRecord* iscsi_child;
  AdapterRecord* fcoe_child;
  AdapterRecord* parent;

  std::uint32_t pause_flags;
  std::uint32_t word_after_pause;
  std::uint32_t pcie_link_width;
  std::uint32_t pcie_link_speed;
  // Kept apart while empty: most interfaces have no IPv6 address, only FCoE children have an
  // fc_host name, and nothing here sets the passed words.
  ColdRoom<RecordIpv6> ipv6;
  ColdRoom<FcHostName> fcoe_host_name;
  ColdRoom<RecordPassedWords> passed;

  std::uint32_t nvram_size;
  std::uint32_t lom_state;  // kLomShared: the EEPROM is shared with lom_peer
  AdapterRecord* lom_peer;  // the sibling function of a shared EEPROM; null when none
  std::uint32_t eeprom_type;  // what the NVRAM classification learnt (earlier/nvram_kind.h)
  std::uint32_t function_id;
  std::uint32_t pci_domain;
  char ext_phy_fw_ver[16];
  std::uint32_t mf_mode;  // 0 single function, 1 switch dependent, 2 switch independent, 3 Wexo, 4 Tkmo
  std::uint32_t highest_vnic_in_port;  // the virtual NICs (partitions) per port; 1 in a new record
  std::uint32_t chip_word_d;

  std::uint64_t chip_u64[4];  // all ones after an ethtool refresh
  std::uint8_t chip_bytes_after_u64[12];
  std::uint32_t uMaxPhyPorts;
  std::uint32_t oem_mode;
  std::uint32_t legacy_port_word;

  // Written by the PCI scan.
  std::uint32_t bond_id;
  std::uint32_t port_number;
  std::uint32_t bar_size;
  std::uint32_t bar_size2;
  std::uint32_t mem_base_low2;
  std::uint32_t mem_base_high2;
  std::uint64_t pci_base_addr;
  std::uint64_t pci_base_addr2;
  std::uint32_t support_word;  // 2 supported, 1 unsupported
  std::uint32_t mgmt_word;
  std::uint32_t nvram_present;
  std::uint32_t lom_checked;

  std::uint8_t fcoe_mac_addr[8];
  std::uint8_t fcoe_wwn_port_name[8];
  std::uint8_t fcoe_wwn_node_name[8];
  std::uint8_t iscsi_mac_addr[8];

  std::uint32_t native_kind;  // 3 the 10G family's native driver, 4 the current family's, 0 a node
  // Current-family words.
  std::uint32_t vantix_capability;
  std::uint32_t vantix_enabled;
  std::uint32_t media_kind;
  std::uint32_t speed_cap_mask;
  std::uint32_t ext_speed_cap_mask;
  std::uint32_t driver_speed;
  std::uint32_t mfw_speed;
  std::uint32_t fec_autoneg[2];
  std::uint32_t fec_forced[2];
  std::uint32_t port_shutdown;
  // Written by the current family's and the 10G family's port identification.
  std::uint32_t pf_id;
  std::uint32_t path_id;
  // The 10G port's words from the firmware's shared memory: its hardware configuration and its
  // external PHYs (type in bits 8-15, address in bits 0-7).
  std::uint32_t port_hw_cfg_word;
  std::uint32_t ext_phy_config;
  std::uint32_t ext_phy2_config;
  std::uint32_t phy_cfg;        // port 0's PHY configuration word of the live NVM_CFG1
  std::uint32_t ext_phy_word;   // port 0's external-PHY word; its low byte is the type
  std::uint32_t ext_phy_type;
  std::uint32_t is_incompatible;  // the NVM_CFG1 layout is newer than this library writes
  std::uint32_t phy_link_speed_mbps;
  std::uint32_t additional_media_info;
  // The external PHY access of a 10G firmware download (ten_gig/ext_phy_access.h); meaningful
  // only during the download, null otherwise.
  PhyFwCtx* phy_ctx;
  // What the 10G permanent-MAC reader last made of the blocks a host scan keeps
  // (ten_gig/ten_gig_mac.cpp); nothing while `scan` is 0.
  TzraKeptIdentity tzra_identity;
  // What the 10G port identification last read through the link-status reader; nothing while
  // `scan` is 0.
  TzraKeptPort tzra_port;
};

// Every change of a chain of records (a record linked, unlinked, released or given a handle)
// is told here: the lookups by handle drop what they indexed (handle_index.h).
void NoteAdapterChainChange();

// The record's title is logged; the handle is stored twice and both copies are equal.
inline void SetRecordHandle(AdapterRecord* rec, std::uint32_t handle) {
  rec->handle = handle;
  rec->info.handle = handle;
  NoteAdapterChainChange();
}
