#pragma once
// What the two port records (ORLAN_PHY_PORT_INFO, TAMSIN_FCOE_INFO) take alike from the
// hardware record: the driver and model texts, the PCI identity and location, and for Version
// 2 the PCIe codes, the chip revision, the media type and, on the current chip family, the
// management firmware version text.

#include "library_records.h"
#include "storage/database.h"
#include "storage/discovery.h"
#include "storage/port_codes.h"

namespace skelder::storage {

template <typename R>
void fill_port_hardware(R& out, const hw_info& hw) {
  copy_text(out.ModelName, hw.model_name);
  copy_text(out.ModelDesc, hw.model_desc);
  copy_text(out.DriverVersion, hw.driver_version);
  copy_text(out.DriverDate, hw.driver_date);
  copy_text(out.DriverName, hw.driver_name);
  out.DriverLoaded = hw.driver_loaded;
  copy_text(out.FWVersion, hw.fw_version);
  out.VendorID = hw.vendor_id;
  out.DeviceID = hw.device_id;
  out.SubVendorID = hw.ssvendor_id;
  out.SubSystemID = hw.ssdevice_id;
  out.PciDomainNum = hw.pci_domain;
  out.PciBusNum = hw.pci_bus;
  out.PciDeviceNum = hw.pci_dev;
  out.PciFunctionNum = hw.pci_func;
  out.PciRevision = hw.pci_rev;
  out.PhyPortNum = hw.phy_port_number;
  if (out.Version != 2) return;
  out.PCIESpeed = pcie_speed_code(hw.pcie_speed);
  out.PCIEWidth = pcie_width_code(hw.pcie_width);
  out.ChipRevId = hw.chip_rev_id;
  out.MediaType = kMediaType;
  if (is_current_family_device(hw.device_id)) mfw_version_text(hw.mfw_version, out.MFWVersion, sizeof out.MFWVersion);
}

}  // namespace skelder::storage
