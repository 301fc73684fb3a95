#include "cli/modes/iscsi/iscsi_fields.h"

#include <cstdio>
#include <string>

#include "cli/modes/iscsi/iscsi_walk.h"
#include "cli/modes/kit/identifiers.h"
#include "objects/base/adapter_fields.h"

namespace skelder::cli::iscsi {
namespace {

using kit::IntField;
using kit::StringField;
using objects::FieldText;

constexpr kit::ValueText kSessionStates[] = {
    {1, "Initial"}, {2, "Connected"}, {4, "Recovery"}, {8, "Shutdown"}, {64, "Logout"},
};

const char* Enabled(std::uint8_t flag) { return flag != 0 ? "Enabled" : "Disabled"; }

std::string InitiatorAddress(const ORLAN_SESS_INFO& s) {
  return s.InitIsIPv4 != 0 ? Ipv4Address(s.InitIPv4Addr) : Ipv6Address(s.InitIPv6Addr);
}
std::string TargetAddress(const ORLAN_SESS_INFO& s) {
  return s.TgtIsIPv4 != 0 ? Ipv4Address(s.TgtIPv4Addr) : Ipv6Address(s.TgtIPv6Addr);
}

// The "Session" text of the port information: both sides dotted when both are IPv4, else both
// in the sixteen-byte form (that form has no blank after "to").
std::string SessionText(const ORLAN_SESS_INFO& s) {
  if (s.InitIsIPv4 != 0 && s.TgtIsIPv4 != 0) return Ipv4Address(s.InitIPv4Addr) + " to " + Ipv4Address(s.TgtIPv4Addr);
  return Ipv6Address(s.InitIPv6Addr) + " to" + Ipv6Address(s.TgtIPv6Addr);
}

kit::FieldList PortalFields(std::uint32_t index, const ORLAN_ISCSI_PORTAL& p) {
  return {
      IntField("Portal Number", index, kIntU32),
      StringField("IPv4 Address", Ipv4Address(p.IPv4Addr)),
      IntField("IPv4 Port Number", p.IPv4PortNum, kIntU32),
      StringField("IPv6 Address", Ipv6Address(p.IPv6Addr)),
      IntField("IPv6 Port Number", p.IPv6PortNum, kIntU32),
  };
}

std::vector<kit::FieldList> SessionsOf(const std::vector<ORLAN_SESS_INFO>& sessions) {
  std::vector<kit::FieldList> out;
  for (std::uint32_t i = 0; i < sessions.size(); ++i) out.push_back(SessionFields(i, sessions[i]));
  return out;
}

}  // namespace

kit::FieldList SessionFields(std::uint32_t index, const ORLAN_SESS_INFO& s) {
  return {
      IntField("Session Number", index, kIntU32),
      StringField("Target", FieldText(s.TargetName)),
      StringField("Session State", kit::TextOfValue(kSessionStates, s.SessionState)),
      StringField("Initiator Portal", InitiatorAddress(s)),
      StringField("Target Portal", TargetAddress(s)),
      StringField("Initial R2T", Enabled(s.InitialR2T)),
      StringField("Immediate Data", Enabled(s.ImmediateData)),
      StringField("Data Sequence In Order", Enabled(s.DataSequenceInOrder)),
      StringField("Data Pdu In Order", Enabled(s.DataPDUInOrder)),
      IntField("Max Outstanding R2T", s.MaxOutstandingR2T, kIntU32),
      IntField("Error Recovery Level", s.ErrorRecoveryLevel, kIntU32),
      IntField("Connection Id", s.ConnID, kIntU64),
      IntField("Session Unique Id", s.SessionUnique, kIntU64),
  };
}

kit::FieldList IscsiInfoFields(const ORLAN_PHY_PORT_INFO& port, const std::vector<ORLAN_ISCSI_PORTAL>& portals,
                               const std::vector<ORLAN_SESS_INFO>& sessions) {
  char deviceId[16];
  std::snprintf(deviceId, sizeof deviceId, "0x%02x", static_cast<unsigned>(port.DeviceID));
  std::vector<kit::FieldList> portalRows;
  for (std::uint32_t i = 0; i < portals.size(); ++i) portalRows.push_back(PortalFields(i, portals[i]));
  std::vector<kit::FieldList> sessionRows;
  for (std::uint32_t i = 0; i < sessions.size(); ++i) {
    sessionRows.push_back({IntField("Session Number", i, kIntU32), StringField("Session", SessionText(sessions[i]))});
  }
  kit::FieldList fields = {
      StringField("MAC Address", kit::HexBytes(port.MAC, ":")),
      IntField("MTU", port.MTU, kIntU32),
      StringField("Device Id", deviceId),
      StringField("Driver Name", FieldText(port.DriverName)),
      StringField("Driver Version", FieldText(port.DriverVersion)),
      StringField("Firmware Version", FieldText(port.FWVersion)),
      IntField("Pci Domain Number", port.PciDomainNum, kIntU32),
      IntField("Pci Bus Number", port.PciBusNum, kIntU32),
      IntField("Pci Device Number", port.PciDeviceNum, kIntU32),
      IntField("Pci Function Number", port.PciFunctionNum, kIntU32),
      IntField("Physical Port Number", port.PhyPortNum, kIntU32),
      kit::StructureListField("Portals", "PortalList", std::move(portalRows)),
      kit::StructureListField("Sessions", "SessionList", std::move(sessionRows)),
  };
  const ORLAN_SESS_INFO* first = sessions.empty() ? nullptr : &sessions.front();
  const auto key = [&](const char* name, std::uint8_t ORLAN_SESS_INFO::*flag) {
    fields.push_back(StringField(name, first == nullptr ? "NA" : Enabled(first->*flag)));
  };
  key("Initial R2T", &ORLAN_SESS_INFO::InitialR2T);
  key("Immediate Data", &ORLAN_SESS_INFO::ImmediateData);
  key("Data Sequence In Order", &ORLAN_SESS_INFO::DataSequenceInOrder);
  key("Data Pdu In Order", &ORLAN_SESS_INFO::DataPDUInOrder);
  key("Header Digest", &ORLAN_SESS_INFO::HeaderDigest);
  key("Data Digest", &ORLAN_SESS_INFO::DataDigest);
  fields.push_back(IntField("Max Outstanding R2T", first == nullptr ? 0 : first->MaxOutstandingR2T, kIntU32));
  fields.push_back(IntField("First Data Burst Length", first == nullptr ? 0 : first->FirstBurstLength, kIntU32));
  fields.push_back(IntField("Error Recovery Level", first == nullptr ? 0 : first->ErrorRecoveryLevel, kIntU32));
  return fields;
}

kit::FieldList PortalInfoFields(const ORLAN_ISCSI_PORTAL& portal, const std::vector<ORLAN_SESS_INFO>& sessions) {
  return {
      StringField("Portal IP Address", PortalAddress(portal)),
      kit::StructureListField("Sessions", "SessionList", SessionsOf(sessions)),
  };
}

kit::FieldList IscsiTargetInfoFields(std::uint32_t sessionIndex, const ORLAN_SESS_INFO& session,
                                     const ORLAN_TGT_INFO& t) {
  return {
      StringField("Target Iqn Name", FieldText(t.TargetName)),
      IntField("Scsi Target Number", t.ScsiTgtNum, kIntU32),
      StringField("MAC Address", kit::HexBytes(t.MAC, ":")),
      StringField("IPv4 Address", Ipv4Address(t.IPv4Addr)),
      StringField("IPv6 Address", Ipv6Address(t.IPv6Addr)),
      IntField("Lun Count", t.LunCount, kIntU32),
      kit::StructureListField("Sessions", "SessionList", {SessionFields(sessionIndex, session)}),
  };
}

}  // namespace skelder::cli::iscsi
