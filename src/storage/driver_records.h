#pragma once
// The storage drivers' records, byte for byte as the drivers read and write them: the same
// records travel in the management callbacks' parameter blocks and, through the address in the
// request header, on the character nodes. All packed, little-endian; text fields are zero-filled
// byte arrays that need not hold a terminator.

#include <cstddef>

#include "storage/types.h"

namespace skelder::storage {

#define STORAGE_PACKED __attribute__((packed))

// PCI information (64 bytes). The 10G FCoE driver's node form has no chip revision: its bytes
// from 28 are reserved.
struct STORAGE_PACKED pci_info {
  u16 vendor_id;
  u16 device_id;
  u16 subvendor_id;
  u16 subsystem_id;
  u16 domain_num;
  u16 bus_num;
  u16 device_num;
  u16 function_num;
  u16 revision;
  u16 port_num;
  u32 pcie_speed;  // pci_bus_speed numbering
  u32 pcie_width;  // lanes
  u32 chip_rev_id;
  u8 reserved[32];
};
static_assert(sizeof(pci_info) == 64);
static_assert(offsetof(pci_info, port_num) == 18 && offsetof(pci_info, chip_rev_id) == 28);

// The head that the iSCSI and the FCoE port records share (369 bytes).
struct STORAGE_PACKED port_info_head {
  u8 manufacturer[64];
  u8 model_name[32];
  u8 model_desc[128];
  u8 serial_num[32];
  u8 driver_version[32];
  u8 driver_date[32];
  u8 driver_name[16];
  u8 driver_loaded;
  u8 fw_version[32];
};
static_assert(sizeof(port_info_head) == 369);

// iSCSI port information (768 bytes).
struct STORAGE_PACKED iscsi_port_info {
  port_info_head head;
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
  u16 port_state;
  u16 port_sup_speed;
  u16 port_speed;  // Mb/s
  u32 session_cnt;
  u32 mtu;
  u32 vlan;
  u32 mfw_version;
  u8 hba_name[32];
  u8 reserved[16];
};
static_assert(sizeof(iscsi_port_info) == 768);
static_assert(offsetof(iscsi_port_info, iqn) == 369 && offsetof(iscsi_port_info, port_state) == 698 &&
              offsetof(iscsi_port_info, mfw_version) == 716 && offsetof(iscsi_port_info, hba_name) == 720);

// The FC part of an FCoE port record (offsets 369 to 428).
struct STORAGE_PACKED fcoe_port_body {
  u64 wwnn;
  u64 wwpn;
  u32 portid;
  u16 port_type;   // fc_port_type numbering; 7 is a virtual N_Port made by NPIV
  u32 link_state;  // fc_port_state numbering
  u16 port_sup_speed;
  u16 port_speed;
  u8 mac[6];
  u32 tgt_cnt;
  u32 fcf_cnt;
  u32 mtu;
  u32 vlan;
  u32 npiv_count;
  u32 npiv_index;
};
static_assert(sizeof(fcoe_port_body) == 60);

// FCoE port information (512 bytes) of the 10G family's drivers.
struct STORAGE_PACKED fcoe_port_info_10g {
  port_info_head head;
  fcoe_port_body fc;
  u8 hba_name[32];
  u8 reserved[51];
};
static_assert(sizeof(fcoe_port_info_10g) == 512 && offsetof(fcoe_port_info_10g, hba_name) == 429);

// FCoE port information (512 bytes) of the current family's driver.
struct STORAGE_PACKED fcoe_port_info_current {
  port_info_head head;
  fcoe_port_body fc;
  u32 mfw_version;
  u8 hba_name[32];
  u8 reserved[47];
};
static_assert(sizeof(fcoe_port_info_current) == 512 && offsetof(fcoe_port_info_current, hba_name) == 433);

// iSCSI session information (1024 bytes); sess_num is the index asked for.
struct STORAGE_PACKED iscsi_session_info {
  u32 sess_num;
  u64 sess_unique;
  u8 init_iqn[256];
  u16 init_ipv4_port;
  u8 init_ipv4addr[4];
  u16 init_ipv6_port;
  u8 init_ipv6addr[16];
  u8 init_mac[6];
  u8 tgt_iqn[256];
  u16 tgt_ipv4_port;
  u8 tgt_ipv4addr[4];
  u16 tgt_ipv6_port;
  u8 tgt_ipv6addr[16];
  u8 tgt_mac[6];
  u8 isid[13];
  u32 state;
  u64 recovery_state;
  u64 old_recovery_state;
  u32 tmf_active;
  u32 do_recovery_inprogess;
  u32 device_offline;
  u32 max_iscsi_tasks;
  u32 num_free_cmds;
  u32 allocated_cmds;
  u32 total_cmds_allocated;
  u32 total_cmds_freed;
  u32 sq_size;
  u32 login_noop_pending;
  u32 tmf_pending;
  u32 logout_pending;
  u32 nop_resp_pending;
  u32 pend_cmd_count;
  u32 active_cmd_count;
  u32 cmd_cleanup_req;
  u32 cmd_cleanup_cmpl;
  u32 total_cmds_sent;
  u32 total_cmds_queued;
  u32 total_cmds_completed;
  u32 total_cmds_failed;
  u32 total_cmds_completed_by_chip;
  u32 cmdsn;
  u32 exp_cmdsn;
  u32 max_cmdsn;
  u32 initial_r2t;
  u32 max_r2t;
  u32 imm_data;
  u32 first_burst_len;
  u32 max_burst_len;
  u32 time2wait;
  u32 time2retain;
  u32 pdu_inorder;
  u32 dataseq_inorder;
  u32 erl;
  u32 tgt_prtl_grp;
  u32 num_active_conn;
  u32 max_conns;
  u64 nop_times[4];  // last_nooput_requested ... last_noopin_processed
  u32 last_nooput_sn;
  u32 noopout_resp_count;
  u32 unsol_noopout_count;
  u32 noopout_requested_count;
  u32 noopout_posted_count;
  u32 noopin_indicated_count;
  u32 noopin_processed_count;
  u32 tgt_noopin_count;
  u32 alloc_scsi_task_failed;
  u32 cid;
  u32 iscsi_cid;
  u8 reserved[179];
};
static_assert(sizeof(iscsi_session_info) == 1024 && offsetof(iscsi_session_info, isid) == 584 &&
              offsetof(iscsi_session_info, tmf_active) == 617 && offsetof(iscsi_session_info, max_conns) == 765 &&
              offsetof(iscsi_session_info, nop_times) == 769 && offsetof(iscsi_session_info, cid) == 837 &&
              offsetof(iscsi_session_info, reserved) == 845);

// iSCSI target information (384 bytes); scsi_tgt_num is the index asked for.
struct STORAGE_PACKED iscsi_tgt_info {
  u32 scsi_bus_num;
  u32 scsi_tgt_num;
  u8 iqn[256];
  u8 mac[6];
  u8 isid[13];  // hexadecimal text
  u16 ipv4_port;
  u8 ipv4addr[4];
  u16 ipv6_port;
  u8 ipv6addr[16];
  u16 port_type;
  u32 lun_count;
  u8 reserved[71];
};
static_assert(sizeof(iscsi_tgt_info) == 384 && offsetof(iscsi_tgt_info, lun_count) == 309);

// FCoE statistics (512 bytes): 30 counters, then reserved.
struct STORAGE_PACKED fcoe_port_stats {
  u64 counters[30];  // rx_fcoe_frames ... link_failures
  u64 reserved[34];
};
static_assert(sizeof(fcoe_port_stats) == 512);

// FCoE target information (64 bytes); scsi_tgt_num is the index asked for.
struct STORAGE_PACKED fcoe_tgt_info {
  u32 scsi_bus_num;
  u32 scsi_tgt_num;
  u64 wwnn;
  u64 wwpn;
  u32 portid;
  u16 port_state;
  u8 reserved[34];
};
static_assert(sizeof(fcoe_tgt_info) == 64);

// FCoE forwarder information (64 bytes).
struct STORAGE_PACKED fcoe_fcf_info {
  u32 fcf_num;
  u64 switch_name;
  u64 fabric_name;
  u32 fc_map;
  u16 vfid;
  u8 fcf_mac[6];
  u8 fcoe_mac[6];
  u8 flogi_sent;
  u8 priority;
  u16 flags;
  u32 ka_timeout;
  u8 fcf_selected;
  u8 reserved[17];
};
static_assert(sizeof(fcoe_fcf_info) == 64);

// A SCSI command on the character nodes (320 bytes): the data lies in the caller's buffer.
struct STORAGE_PACKED node_scsi_cmd {
  u32 lun_ext;
  u32 tgt;
  u32 lun;
  u8 direction;  // 0 none, 1 from the device, 2 to the device
  u8 cdb_len;
  u8 cdb[16];
  u16 sense_len;
  u8 sense[256];
  u32 data_len;
  u64 data_addr;
  u8 reserved[20];
};
static_assert(sizeof(node_scsi_cmd) == 320 && offsetof(node_scsi_cmd, data_addr) == 292);

// A SCSI command on the management channel (262,436 bytes): the data travels inline.
inline constexpr u32 kChannelDataSize = 262144;
struct STORAGE_PACKED channel_scsi_cmd {
  u32 lun_ext;
  u32 tgt;
  u32 lun;
  u8 direction;  // 0 none, 1 from the device, 2 to the device
  u8 cdb_len;
  u8 cdb[16];
  u16 sense_len;
  u8 sense[256];
  u32 data_len;
  u8 data_buffer[kChannelDataSize];
};
static_assert(sizeof(channel_scsi_cmd) == 262436 && offsetof(channel_scsi_cmd, data_buffer) == 292);

// Records of the character nodes alone.
struct STORAGE_PACKED node_hba_cnt {
  i32 hba_cnt;
  i32 reserved;
};
struct STORAGE_PACKED node_hostno {
  u32 host_no;
  u32 reserved;
};
static_assert(sizeof(node_hba_cnt) == 8 && sizeof(node_hostno) == 8);

#undef STORAGE_PACKED

}  // namespace skelder::storage
