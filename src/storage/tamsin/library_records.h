#pragma once
// libtamsin's records: one instance record per FCoE port or virtual N_Port, one hardware record
// per physical port (its virtual N_Ports share it). The shared sources of the query libraries
// take these as priv_db and hw_info.

#include "tamsin.h"
#include "storage/types.h"

namespace skelder::storage {

// FC port types.
enum : u16 {
  FC_PORTTYPE_UNKNOWN = 0,
  FC_PORTTYPE_OTHER = 1,
  FC_PORTTYPE_NOTPRESENT = 2,
  FC_PORTTYPE_NPORT = 3,
  FC_PORTTYPE_NLPORT = 4,
  FC_PORTTYPE_LPORT = 5,
  FC_PORTTYPE_PTP = 6,
  FC_PORTTYPE_NPIV = 7,
};

struct __attribute__((packed)) tamsin_hw_info {
  u8 phys_path[256];
  u32 oshandle;
  u32 apihandle;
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
  u32 npiv_count;  // virtual N_Ports the driver reports for the port
  u8 phy_port_number;
  u32 pcie_speed;
  u32 pcie_width;
  u32 chip_rev_id;
  u32 mfw_version;
  u8 native_driver;
};

struct __attribute__((packed)) tamsin_priv_db {
  u32 drvr_inst;
  u32 host_no;
  u64 wwnn;
  u64 wwpn;
  u32 port_id;
  u16 port_type;  // FC_PORTTYPE_*
  u32 port_state; // node ports: 4 down, 8 up (the /proc probe); channel ports: the FC port state
  u16 port_sup_speed;
  u16 port_speed;
  u8 mac[6];
  u32 tgt_cnt;
  u32 fcf_cnt;
  u32 mtu;
  u32 vlan;
  u32 npiv_index;
  tamsin_hw_info* hw_info;  // not owned; a virtual N_Port shares its physical port's
  tamsin_priv_db* parent;   // a virtual N_Port's physical port record, else null
  u8 hba_name[32];
};

// The exported records the shared queries fill (both libraries' have the same layout).
using scsi_cmnd = TAMSIN_SCSI_CMND;
using lun_info = TAMSIN_LUN_INFO;

using hw_info = tamsin_hw_info;
using priv_db = tamsin_priv_db;

// A virtual N_Port is never an instance of its own.
inline bool is_vn_port(const priv_db& pdb) { return pdb.port_type == FC_PORTTYPE_NPIV; }

}  // namespace skelder::storage
