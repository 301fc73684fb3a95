// Discovery through a storage driver's character node: the node is opened for the scan; the
// driver is asked for the number of ports it serves, and for each port its host number, port
// information and PCI information, which become an instance record and a hardware record.

#include "storage/node_scan.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/driver_paths.h"
#include "platform/shared_objects.h"
#include "platform/sys.h"
#include "storage/database.h"
#include "storage/debug_log.h"
#include "storage/discovery.h"
#include "storage/node_transport.h"
#include "storage/port_records.h"

namespace skelder::storage {
namespace {

bool SameLocation(const hw_info& hw, const pci_info& pci) {
  return hw.pci_domain == pci.domain_num && hw.pci_bus == pci.bus_num && hw.pci_dev == pci.device_num &&
         hw.pci_func == pci.function_num;
}

// The largest port reply of any form.
union PortReply {
  iscsi_port_info iscsi;
  fcoe_port_info_10g fcoe_ten_gig;
  fcoe_port_info_current fcoe_current;
};

}  // namespace

u8 charnode_exist(const char* charnode_name) {
  return charnode_name != nullptr && platform::IsCharDevice(charnode_name) ? 0 : 1;
}

u32 is_quad_port_jvd(const hw_info* hw) {
  for (const device_info* row = quad_port_jvd_list(); row->device_id != 0xFFFF; ++row) {
    if (row->vendor_id == hw->vendor_id && row->device_id == hw->device_id && row->ssvendor_id == hw->ssvendor_id &&
        row->ssdevice_id == hw->ssdevice_id) {
      return 0;
    }
  }
  return 1;
}

u8 current_family_port_number(const hw_info* hw) {
  return static_cast<u8>(is_quad_port_jvd(hw) == 0 ? (hw->pci_func & 3) + 1 : (hw->pci_func & 1) + 1);
}

hw_info* get_hw_info_inst(const pci_info* pci) {
  if (phy_info == nullptr) {
    LogLine(kDbgError, "get_hw_info_inst").text(": api_phy_info is NOT initialized. Exiting.");
    return nullptr;
  }
  dlist_start(phy_info);
  while (void* e = _dlist_mark_move(phy_info, 1)) {
    auto* hw = static_cast<hw_info*>(e);
    if (SameLocation(*hw, *pci)) return hw;
  }
  return nullptr;
}

priv_db* get_parent_port(const pci_info* pci) {
  if (priv_database == nullptr) {
    LogLine(kDbgError, "get_parent_port").text(": no memory allocated for api_priv_data");
    return nullptr;
  }
  dlist_start(priv_database);
  while (void* e = _dlist_mark_move(priv_database, 1)) {
    auto* pdb = static_cast<priv_db*>(e);
    if (!is_vn_port(*pdb) && pdb->hw_info != nullptr && SameLocation(*pdb->hw_info, *pci)) return pdb;
  }
  return nullptr;
}

std::size_t port_form_size(PortForm form) {
  return form == PortForm::kIscsi ? sizeof(iscsi_port_info) : sizeof(fcoe_port_info_10g);
}

void take_port_head(hw_info& hw, const port_info_head& head) {
  copy_text(hw.manufacturer, head.manufacturer);
  copy_text(hw.model_name, head.model_name);
  copy_text(hw.model_desc, head.model_desc);
  copy_text(hw.serial_num, head.serial_num);
  copy_text(hw.driver_version, head.driver_version);
  copy_text(hw.driver_date, head.driver_date);
  copy_text(hw.driver_name, head.driver_name);
  copy_text(hw.fw_version, head.fw_version);
}

void take_pci_info(hw_info& hw, const pci_info& pci, bool has_chip_rev) {
  hw.vendor_id = pci.vendor_id;
  hw.device_id = pci.device_id;
  hw.ssvendor_id = pci.subvendor_id;
  hw.ssdevice_id = pci.subsystem_id;
  hw.pci_domain = pci.domain_num;
  hw.pci_bus = pci.bus_num;
  hw.pci_dev = pci.device_num;
  hw.pci_func = pci.function_num;
  hw.pci_rev = pci.revision;
  hw.pcie_speed = pci.pcie_speed;
  hw.pcie_width = pci.pcie_width;
  if (has_chip_rev) hw.chip_rev_id = pci.chip_rev_id;
}

u32 find_all_instances(const NodeDriver& driver, u32* start_inst) {
  std::string name = std::string("find_all_instances") + driver.suffix;
  const char* fn = name.c_str();
  auto found = static_cast<u16>(*start_inst);
  LogLine(kDbgTrace, fn).text(": entered for ").text(driver.name);

  char path[256];
  std::snprintf(path, sizeof path, "%s/%s", platform::kStorageNodeDir, driver.name);
  if (charnode_exist(path) != 0) {
    LogLine(kDbgError, fn).text(": not found: ").text(path);
    return kFailed;
  }
  int fd = platform::OpenDeviceNode(path, O_RDWR);
  if (fd < 0) {
    LogLine(kDbgError, fn).text(": char device open error.");
    return kFailed;
  }
  i32 count = 0;
  if (get_hba_count(driver, fd, &count) != 0) {
    LogLine(kDbgError, fn).text(": hba count failed.");
    platform::Close(fd);
    return kFailed;
  }
  LogLine(kDbgTrace, fn).text(": Got hba_count=").dec(static_cast<u64>(count < 0 ? 0 : count));

  auto drop = [&count](priv_db* pdb) {
    free_pdb_element(pdb);
    --count;
  };
  auto fail_all = [&](const char* text) {
    LogLine(kDbgError, fn).text(": inst=").dec(found).text(text);
    free_all_pdb_mem();
    free_all_hw_info_mem();
    platform::Close(fd);
    return kFailed;
  };
  // A driver that fails every host-number request is tried for at most kMaxHostIndices indices.
  for (u32 index = 0; count > 0 && index < kMaxHostIndices; ++index) {
    priv_db* pdb = nullptr;
    if (alloc_pdb_mem(&pdb) != 0) return fail_all(" mem alloc failed, exiting");
    pdb->drvr_inst = index;
    u32 host_no = 0;
    if (get_hostno(driver, pdb, fd, &host_no) != 0) {
      LogLine(kDbgError, fn).text(": host no failed.");
      free_pdb_element(pdb);
      continue;
    }
    pdb->host_no = host_no;

    PortReply port{};
    u32 stat = 0;
    bool have_port = get_port_info(driver, fd, pdb, &port, &stat) == 0 && stat == 0;
    if (have_port) {
      take_port_instance(*pdb, &port, driver.port_form);
      after_node_port_info(*pdb);
    } else {
      LogLine(kDbgError, fn).at(static_cast<unsigned>(fd)).text("): get port info ioctl failed. stat=").hex(stat).text(" errno=").hex(static_cast<u64>(errno));
    }

    pci_info pci{};
    stat = 0;
    if (get_pci_info(driver, fd, pdb, &pci, &stat) != 0 || stat != 0) {
      // Without its PCI information a port has no hardware record; it is dropped like a port
      // whose device the library does not support.
      LogLine(kDbgError, fn).at(static_cast<unsigned>(fd)).text("): get pci info ioctl failed. stat=").hex(stat).text(" errno=").hex(static_cast<u64>(errno));
      drop(pdb);
      continue;
    }

    if (is_vn_port(*pdb)) {
      // A virtual N_Port shares its physical port's hardware record; one reported without a
      // physical port at its PCI location is dropped.
      hw_info* hw = get_hw_info_inst(&pci);
      priv_db* parent = get_parent_port(&pci);
      if (hw == nullptr || parent == nullptr) {
        drop(pdb);
        continue;
      }
      pdb->hw_info = hw;
      pdb->parent = parent;
    } else {
      hw_info* hw = nullptr;
      if (alloc_hw_info_mem(&hw) != 0) return fail_all(" hw info mem alloc failed, exiting");
      std::snprintf(reinterpret_cast<char*>(hw->phys_path), sizeof hw->phys_path, "%s", path);
      take_pci_info(*hw, pci, driver.pci_has_chip_rev);
      if (have_port) take_port_hardware(*hw, &port, driver.port_form, true);
      hw->driver_loaded = 1;
      hw->native_driver = 0;
      hw->phy_port_number = driver.family == ChipFamily::kCurrent ? current_family_port_number(hw)
                                                                   : static_cast<u8>(pci.port_num & 0xFF);
      pdb->hw_info = hw;
      if (!is_accepted_node_device(hw->device_id)) {
        free_hw_info_element(hw);
        drop(pdb);
        continue;
      }
    }
    print_priv_data(pdb);
    ++found;
    --count;
  }
  platform::Close(fd);
  *start_inst = found;
  LogLine(kDbgTrace, fn).text(": found ").hex(found).text(" instances, exiting ret=").hex(0);
  return kOk;
}

}  // namespace skelder::storage
