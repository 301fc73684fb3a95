// What libtamsin keeps of an FCoE port reply, and its record dump.

#include <cstring>

#include "storage/database.h"
#include "storage/debug_log.h"
#include "storage/port_records.h"
#include "storage/record_trace.h"
#include "tamsin_link_state.h"

namespace skelder::storage {
namespace {

constexpr char kNodeModelDesc[] = "Kolvan 10G FCoE Adapter";

}  // namespace

void take_port_instance(priv_db& pdb, const void* reply, PortForm form) {
  const auto& ten_gig = *static_cast<const fcoe_port_info_10g*>(reply);
  const auto& current = *static_cast<const fcoe_port_info_current*>(reply);
  const fcoe_port_body& fc = ten_gig.fc;
  pdb.wwnn = fc.wwnn;
  pdb.wwpn = fc.wwpn;
  pdb.port_id = fc.portid;
  pdb.port_type = fc.port_type;
  pdb.port_state = fc.link_state;
  pdb.port_sup_speed = fc.port_sup_speed;
  pdb.port_speed = fc.port_speed;
  std::memcpy(pdb.mac, fc.mac, sizeof pdb.mac);
  pdb.tgt_cnt = fc.tgt_cnt;
  pdb.fcf_cnt = fc.fcf_cnt;
  pdb.mtu = fc.mtu;
  pdb.vlan = fc.vlan;
  pdb.npiv_index = fc.npiv_index;
  if (form == PortForm::kFcoeCurrent) {
    copy_text(pdb.hba_name, current.hba_name);
  } else {
    copy_text(pdb.hba_name, ten_gig.hba_name);
  }
}

void take_port_hardware(hw_info& hw, const void* reply, PortForm form, bool node_scan) {
  const auto& ten_gig = *static_cast<const fcoe_port_info_10g*>(reply);
  take_port_head(hw, ten_gig.head);
  hw.npiv_count = ten_gig.fc.npiv_count;
  if (node_scan) {
    std::memset(hw.model_desc, 0, sizeof hw.model_desc);
    std::memcpy(hw.model_desc, kNodeModelDesc, sizeof kNodeModelDesc);
  }
  if (form == PortForm::kFcoeCurrent) hw.mfw_version = static_cast<const fcoe_port_info_current*>(reply)->mfw_version;
}

void after_node_port_info(priv_db& pdb) { tamsin_get_pwf2fc_link_state(&pdb); }

void print_priv_data(priv_db* pdb) {
  if (!record_trace_on() || pdb == nullptr) return;
  LogLine(kDbgTrace, "print_priv_data").text(" API Private Data:");
  static const hw_info kNone{};
  const hw_info& hw = pdb->hw_info != nullptr ? *pdb->hw_info : kNone;
  trace_field_text("phys_path", hw.phys_path);
  trace_field_dec("drvr_inst", pdb->drvr_inst);
  trace_field_dec("host_no", pdb->host_no);
  trace_field_hex("wwnn", pdb->wwnn);
  trace_field_hex("wwpn", pdb->wwpn);
  trace_field_hex("port_id", pdb->port_id);
  trace_hardware_fields(hw);
  trace_field_hex("npiv_count", hw.npiv_count);
  trace_field_hex("phy port_number", hw.phy_port_number);
  trace_field_hex("port_type", pdb->port_type);
  trace_field_hex("port_state", pdb->port_state);
  trace_field_hex("port_sup_speed", pdb->port_sup_speed);
  trace_field_hex("port_speed", pdb->port_speed);
  trace_field_hex("tgt_cnt", pdb->tgt_cnt);
  trace_field_hex("fcf_cnt", pdb->fcf_cnt);
  trace_field_dec("mtu", pdb->mtu);
  trace_field_dec("vlan", pdb->vlan);
  trace_field_dec("npiv_index", pdb->npiv_index);
}

}  // namespace skelder::storage
