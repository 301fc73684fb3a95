// What liborlan keeps of an iSCSI port reply, and its record dump.

#include <cstring>

#include "storage/database.h"
#include "storage/debug_log.h"
#include "storage/port_records.h"
#include "storage/record_trace.h"

namespace skelder::storage {

void refresh_port_instance(priv_db& pdb, const iscsi_port_info& port) {
  pdb.ipv4_port = port.ipv4_port;
  std::memcpy(pdb.ipv4addr, port.ipv4addr, sizeof pdb.ipv4addr);
  std::memcpy(pdb.subnet, port.subnet, sizeof pdb.subnet);
  std::memcpy(pdb.gateway, port.gateway, sizeof pdb.gateway);
  pdb.ipv6_port = port.ipv6_port;
  std::memcpy(pdb.ipv6addr, port.ipv6addr, sizeof pdb.ipv6addr);
  std::memcpy(pdb.ipv6_linklocal, port.ipv6_linklocal, sizeof pdb.ipv6_linklocal);
  std::memcpy(pdb.ipv6_router, port.ipv6_router, sizeof pdb.ipv6_router);
  pdb.vlan_enabled = port.vlan_enabled;
  pdb.vlan_priority = port.vlan_priority;
  pdb.vlan_id = static_cast<u16>(port.vlan & 0xFFFF);
  pdb.state = port.port_state;
  pdb.port_sup_speed = port.port_sup_speed;
  pdb.port_speed = port.port_speed;
  pdb.mtu = port.mtu;
  pdb.session_cnt = port.session_cnt;
}

void take_port_instance(priv_db& pdb, const void* reply, PortForm) {
  const auto& port = *static_cast<const iscsi_port_info*>(reply);
  copy_text(pdb.iqn, port.iqn);
  std::memcpy(pdb.mac, port.mac, sizeof pdb.mac);
  refresh_port_instance(pdb, port);
  copy_text(pdb.hba_name, port.hba_name);
}

void take_port_hardware(hw_info& hw, const void* reply, PortForm, bool) {
  const auto& port = *static_cast<const iscsi_port_info*>(reply);
  take_port_head(hw, port.head);
  hw.mfw_version = port.mfw_version;
}

void after_node_port_info(priv_db&) {}

void print_priv_data(priv_db* pdb) {
  if (!record_trace_on() || pdb == nullptr) return;
  LogLine(kDbgTrace, "print_priv_data").text(" API Private Data:");
  static const hw_info kNone{};
  const hw_info& hw = pdb->hw_info != nullptr ? *pdb->hw_info : kNone;
  trace_field_text("phys_path", hw.phys_path);
  trace_field_dec("drvr_inst", pdb->drvr_inst);
  trace_field_dec("host_no", pdb->host_no);
  trace_field_text("iqn", pdb->iqn);
  trace_field_bytes("mac", pdb->mac);
  trace_field_dec("ipv4_port", pdb->ipv4_port);
  trace_field_bytes("ipv4addr", pdb->ipv4addr);
  trace_field_bytes("subnet", pdb->subnet);
  trace_field_bytes("gateway", pdb->gateway);
  trace_field_dec("ipv6_port", pdb->ipv6_port);
  trace_field_bytes("ipv6addr", pdb->ipv6addr);
  trace_field_bytes("ipv6_linklocal", pdb->ipv6_linklocal);
  trace_field_bytes("ipv6_router", pdb->ipv6_router);
  trace_field_dec("vlan_enabled", pdb->vlan_enabled);
  trace_field_dec("vlan_priority", pdb->vlan_priority);
  trace_field_dec("vlan_id", pdb->vlan_id);
  trace_hardware_fields(hw);
  trace_field_hex("port_sup_speed", pdb->port_sup_speed);
  trace_field_hex("port_speed", pdb->port_speed);
  trace_field_dec("mtu", pdb->mtu);
  trace_field_hex("phy port_number", hw.phy_port_number);
}

}  // namespace skelder::storage
