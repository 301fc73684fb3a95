#pragma once
// liborlan's records: one instance record per iSCSI port, one hardware record per physical port.
// The shared sources of the query libraries take these as priv_db and hw_info.

#include "orlan.h"
#include "storage/types.h"

namespace skelder::storage {

struct __attribute__((packed)) orlan_hw_info {
  u8 phys_path[256];  // the node the port was found through; empty for a management-channel port
  u32 oshandle;       // descriptor of the opened node; all bits set when none is open
  u32 apihandle;      // instance number + 1 while open, else 0
  u32 open_cnt;
  u8 manufacturer[64];
  u8 model_name[32];
  u8 model_desc[128];
  u8 serial_num[32];
  u8 driver_version[32];
  u8 driver_date[32];
  u8 driver_name[16];
  u8 driver_loaded;
  u8 fw_version[32];
  u16 vendor_id;
  u16 device_id;
  u16 ssvendor_id;
  u16 ssdevice_id;
  u16 pci_domain;
  u16 pci_bus;
  u16 pci_dev;
  u16 pci_func;
  u16 pci_rev;
  u8 phy_port_number;
  u32 pcie_speed;
  u32 pcie_width;
  u32 chip_rev_id;
  u32 mfw_version;
  u8 native_driver;  // 1 for a port of the management channel
};

struct __attribute__((packed)) orlan_priv_db {
  u32 drvr_inst;  // the driver's index of the port; the HBA select of its node requests
  u32 host_no;
  u8 iqn[256];
  u8 mac[6];
  u16 ipv4_port;
  u8 is_dhcp;
  u8 ipv4addr[4];
  u8 subnet[4];
  u8 gateway[4];
  u16 ipv6_port;
  u8 ipv6addr[16];
  u8 ipv6_linklocal[16];
  u8 ipv6_router[16];
  u8 vlan_enabled;
  u8 vlan_priority;
  u16 vlan_id;
  u32 state;
  orlan_hw_info* hw_info;  // not owned
  orlan_priv_db* parent;   // always null here
  u32 port_sup_speed;
  u32 port_speed;
  u32 session_cnt;
  u32 mtu;
  u32 npiv_index;  // always 0 here
  u8 hba_name[32];
};

// The exported records the shared queries fill (both libraries' have the same layout).
using scsi_cmnd = ORLAN_SCSI_CMND;
using lun_info = ORLAN_LUN_INFO;

using hw_info = orlan_hw_info;
using priv_db = orlan_priv_db;

// liborlan has no virtual N_Ports: every record is an instance.
inline bool is_vn_port(const priv_db&) { return false; }

}  // namespace skelder::storage
