#include "cli/modes/fcoe/fcoe_fields.h"

#include <string>
#include <vector>

#include "cli/modes/kit/identifiers.h"
#include "cli/modes/storage/lun_fields.h"
#include "objects/base/adapter_fields.h"

namespace skelder::cli::fcoe {
namespace {

using kit::IntField;
using kit::StringField;
using objects::FieldText;

constexpr kit::ValueText kFcfSelections[] = {{0, "First Received"}};
constexpr kit::ValueText kPortTypes[] = {{0, "NPort"}, {1, "NPIVPort"}};
constexpr kit::ValueText kVNPortStates[] = {{1, "Up"}, {8, "Up"}};
constexpr kit::ValueText kTargetStates[] = {{2, "Up"}};

std::string Name(std::span<const std::uint8_t> bytes) { return kit::HexBytes(bytes, "-"); }
std::string Mac(std::span<const std::uint8_t, 6> bytes) { return kit::HexBytes(bytes, ":"); }

// The PCI location and port number of the FCoE function, as its port record gives them.
void AddLocation(kit::FieldList& fields, const TAMSIN_FCOE_INFO& port) {
  fields.push_back(IntField("Pci Domain Number", port.PciDomainNum, kIntU32));
  fields.push_back(IntField("Pci Bus Number", port.PciBusNum, kIntU32));
  fields.push_back(IntField("Pci Device Number", port.PciDeviceNum, kIntU32));
  fields.push_back(IntField("Pci Function Number", port.PciFunctionNum, kIntU32));
  fields.push_back(IntField("Physical Port Number", port.PhyPortNum, kIntU32));
}

}  // namespace

kit::FieldList FcoeInfoFields(FcoePlace& found) {
  const TAMSIN_FCOE_INFO& p = found.port;
  kit::FieldList fields = {
      StringField("MAC Address", Mac(p.MAC)),
      IntField("MTU", p.MTU, kIntU32),
      StringField("FCF Selection", kit::TextOfValue(kFcfSelections, p.FCFSelectionMethod)),
      StringField("WWNN", Name(p.WWNN)),
      StringField("WWPN", Name(p.WWPN)),
      StringField("Driver Name", FieldText(p.DriverName)),
      StringField("Driver Version", FieldText(p.DriverVersion)),
      StringField("Driver Date", FieldText(p.DriverDate)),
      StringField("Firmware Version", FieldText(p.FWVersion)),
  };
  AddLocation(fields, p);
  std::vector<std::string> vnports;
  FcoePlace below = found;
  WalkDevice(below, FcoeLevel::kVNPort, "FCoEInfoCmdsProcessor::DisplayFCoEInfo", [&](FcoePlace& at) {
    vnports.push_back(VNPortId(at.vnport));
    return kit::WalkNext::kNext;
  });
  fields.push_back(kit::StringListField("VNPorts", std::move(vnports)));
  return fields;
}

kit::FieldList VNPortInfoFields(FcoePlace& found) {
  const TAMSIN_VNPORT_INFO& v = found.vnport;
  kit::FieldList fields = {
      StringField("Port Type", kit::TextOfValue(kPortTypes, v.PortType)),
      StringField("Port State", kit::TextOfValue(kVNPortStates, v.PortState, "Down")),
      StringField("WW Node Name", Name(v.WWNN)),
      StringField("WW Port Name", Name(v.WWPN)),
      StringField("Parent WW Port Name", Name(v.ParentWWPN)),
      IntField("Port FCID", v.PortFCID, kIntHex32),
      StringField("FCF MAC Address", Mac(v.FcfMAC)),
      StringField("Switch Name", Name(v.SwitchName)),
      StringField("Fabric Name", Name(v.FabricName)),
      IntField("Fabric Priority", v.FabricPriority, kIntU32),
      IntField("Link Keep Alive Interval", v.KeepAliveTimeout, kIntU32),
  };
  AddLocation(fields, found.port);
  objects::TamsinTargetList targets;
  if (found.device->GetVNPortTargets(found.position, targets) != objects::kDvOk) targets.clear();
  std::vector<std::string> ids;
  for (const TAMSIN_TGT_INFO& t : targets) ids.push_back(FcoeTargetId(v, t));
  fields.push_back(kit::StringListField("Targets", std::move(ids)));
  return fields;
}

kit::FieldList VNPortStatsFields(FcoePlace& found) {
  TAMSIN_PORT_STATS s{};
  if (found.device->GetVNPortStats(found.position, s) != objects::kDvOk) s = TAMSIN_PORT_STATS{};
  return {
      IntField("Fcoe Transmitted Frames", kit::CounterValue(std::uint64_t{s.TxFCoEFrames}), kIntU64),
      IntField("Fcoe Transmitted Bytes", kit::CounterValue(std::uint64_t{s.TxFCoEBytes}), kIntU64),
      IntField("Fcoe Received Frames", kit::CounterValue(std::uint64_t{s.RxFCoEFrames}), kIntU64),
      IntField("Fcoe Received Bytes", kit::CounterValue(std::uint64_t{s.RxFCoEBytes}), kIntU64),
      IntField("Wrong Fcoe Crc Packets", kit::CounterValue(std::uint64_t{s.FCCRCErrorFrames}), kIntU64),
      IntField("Fcoe Dropped Frames", kit::CounterValue(std::uint64_t{s.FCoEDropedFrames}), kIntU64),
  };
}

kit::FieldList TargetInfoFields(FcoePlace& found) {
  const TAMSIN_TGT_INFO& t = found.target;
  objects::TamsinLunList luns;
  if (found.device->GetVNPortTargetLuns(found.position, t.ScsiTgtNum, luns) != objects::kDvOk) luns.clear();
  std::vector<std::string> ids;
  for (const TAMSIN_LUN_INFO& l : luns) ids.push_back(FcoeLunId(found.vnport, t, l));
  return {
      IntField("Scsi Target Number", t.ScsiTgtNum, kIntU32),
      StringField("Port State", kit::TextOfValue(kTargetStates, t.PortState, "Down")),
      StringField("Target Port ID", Name(t.PortID)),
      StringField("Target Node Name", Name(t.WWNN)),
      StringField("Target Port Name", Name(t.WWPN)),
      IntField("Lun Count", t.LunCount, kIntU32),
      kit::StringListField("Luns", std::move(ids)),
  };
}

kit::FieldList FcoeLunInfoFields(FcoePlace& found) {
  return storage::LunInfoFields(storage::LunValuesOf(found.lun));
}

}  // namespace skelder::cli::fcoe
