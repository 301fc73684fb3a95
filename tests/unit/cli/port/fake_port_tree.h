#pragma once
// A device tree in memory for the port commands: adapters, ports and functions whose records
// are set directly, functions with or without NIC, iSCSI and FCoE devices, and getters that fail
// where a test says. The commands see it as their host while the fixture lives.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cli/modes/kit/device_walk.h"
#include "objects/fcoe/dv_fcoe_device.h"
#include "objects/function/dv_function.h"
#include "objects/iscsi/dv_iscsi_device.h"
#include "objects/nic/dv_ndis_device.h"
#include "objects/adapter/dv_physical_adapter.h"
#include "objects/port/dv_physical_port.h"

namespace skelder::cli::testing {

using objects::DvObjPtr;
using objects::DvResult;

class FakeIscsi : public objects::DvISCSIDevice {
 public:
  FakeIscsi() : DvISCSIDevice(objects::WithoutImplementation{}) {}
  ORLAN_PHY_PORT_INFO record{};
  DvResult result = 0;
  DvResult GetiSCSIInfo(ORLAN_PHY_PORT_INFO& info) override {
    if (result == 0) info = record;
    return result;
  }
};

class FakeFcoe : public objects::DvFCoEDevice {
 public:
  FakeFcoe() : DvFCoEDevice(objects::WithoutImplementation{}) {}
  TAMSIN_FCOE_INFO record{};
  DvResult result = 0;
  DvResult GetFCoEInfo(TAMSIN_FCOE_INFO& info) override {
    if (result == 0) info = record;
    return result;
  }
};

class FakeFunction : public objects::DvFunction {
 public:
  FakeFunction() : DvFunction(objects::WithoutImplementation{}) {}
  objects::DvFunctionInfo info;
  DvResult infoResult = 0;
  std::unique_ptr<objects::DvNdisDevice> nic;
  std::unique_ptr<FakeIscsi> iscsi;
  std::unique_ptr<FakeFcoe> fcoe;

  DvResult GetFunctionInfo(objects::DvFunctionInfo& out) override {
    if (infoResult == 0) out = info;
    return infoResult;
  }
  DvResult GetNdisDevice(DvObjPtr& device) override { return HandOut(nic.get(), device); }
  DvResult GetISCSIDevice(DvObjPtr& device) override { return HandOut(iscsi.get(), device); }
  DvResult GetFCoEDevice(DvObjPtr& device) override { return HandOut(fcoe.get(), device); }

  // The adapter's partition records as this function reads them.
  NUXX_NIC_PART_CFG currentParts{};
  NIC_PART_CFG tenGigParts{};
  DvResult partsResult = 0;
  int partsReads = 0;
  DvResult GetNUXXNicPartCfg(NUXX_NIC_PART_CFG& cfg) override {
    ++partsReads;
    if (partsResult == 0) cfg = currentParts;
    return partsResult;
  }
  DvResult GetNicPartCfg(NIC_PART_CFG& cfg) override {
    ++partsReads;
    if (partsResult == 0) cfg = tenGigParts;
    return partsResult;
  }
  // The records written, and what the writes answer.
  std::vector<NUXX_NIC_PART_CFG> currentWritten;
  std::vector<NIC_PART_CFG> tenGigWritten;
  DvResult writeResult = 0;
  DvResult SetNUXXNicPartCfg(NUXX_NIC_PART_CFG* cfg) override {
    currentWritten.push_back(*cfg);
    return writeResult;
  }
  DvResult SetNicPartCfg(NIC_PART_CFG* cfg) override {
    tenGigWritten.push_back(*cfg);
    return writeResult;
  }

  // The adapter's SR-IOV setting in single-function mode as this function reads and writes it:
  // the calls are counted, a write is kept when it answers 0 or 201.
  std::uint32_t sriovEnabled = 0;
  std::uint32_t sriovVfs = 0;
  DvResult sriovReadResult = 0;
  DvResult sriovWriteResult = 201;
  int sriovReads = 0;
  int sriovWrites = 0;
  DvResult GetSRIOVforSF(std::uint32_t* sriov, std::uint32_t* vfCount) override {
    ++sriovReads;
    if (sriovReadResult == 0) {
      *sriov = sriovEnabled;
      *vfCount = sriovVfs;
    }
    return sriovReadResult;
  }
  DvResult SetSRIOVforSF(std::uint32_t sriov, std::uint32_t vfCount) override {
    ++sriovWrites;
    if (sriovWriteResult == 0 || sriovWriteResult == 201) {
      sriovEnabled = sriov;
      sriovVfs = vfCount;
    }
    return sriovWriteResult;
  }

 private:
  static DvResult HandOut(objects::DvPlorObj* object, DvObjPtr& device) {
    if (object == nullptr) return 6;
    device = object;
    return 0;
  }
};

class FakePort : public objects::DvPhysicalPort {
 public:
  FakePort() : DvPhysicalPort(objects::WithoutImplementation{}) {}
  objects::DvPhyPortInfo info;
  DvResult infoResult = 0;
  std::vector<std::unique_ptr<FakeFunction>> functions;
  std::vector<std::uint16_t> failingFunctions;  // indexes GetFunction refuses

  DvResult GetPhyPortInfo(objects::DvPhyPortInfo& out) override {
    if (infoResult == 0) out = info;
    return infoResult;
  }
  std::uint32_t GetFunctionCount() override { return static_cast<std::uint32_t>(functions.size()); }
  DvResult GetFunction(std::uint16_t index, DvObjPtr& function) override {
    if (index >= functions.size()) return 1;
    for (std::uint16_t failing : failingFunctions) {
      if (failing == index) return 1;
    }
    function = functions[index].get();
    return 0;
  }

  // A function numbered `number` with a NIC device and `version` as its driver version.
  FakeFunction& Nic(std::uint32_t number, const char* version = "1.0") {
    FakeFunction& f = Storage(number);
    f.nic = std::make_unique<objects::DvNdisDevice>(objects::WithoutImplementation{});
    f.info.sDriverVersion = version;
    return f;
  }
  // A function without NIC device (add its storage devices as wanted).
  FakeFunction& Storage(std::uint32_t number) {
    functions.push_back(std::make_unique<FakeFunction>());
    functions.back()->info.uFunction = number;
    return *functions.back();
  }
};

class FakeAdapter : public objects::DvPhysicalAdapter {
 public:
  FakeAdapter() : DvPhysicalAdapter(objects::WithoutImplementation{}) {}
  objects::DvPhyAdapterInfo info;
  DvResult infoResult = 0;
  std::vector<std::unique_ptr<FakePort>> ports;

  DvResult GetPhyAdapterInfo(objects::DvPhyAdapterInfo& out) override {
    if (infoResult == 0) out = info;
    return infoResult;
  }
  std::uint32_t GetPhyPortsCount() override { return static_cast<std::uint32_t>(ports.size()); }
  DvResult GetPhyPort(std::uint16_t index, DvObjPtr& port) override {
    if (index >= ports.size()) return 1;
    port = ports[index].get();
    return 0;
  }
  // A port at domain:bus:device.
  FakePort& Port(std::uint32_t domain, std::uint32_t bus, std::uint32_t device = 0) {
    ports.push_back(std::make_unique<FakePort>());
    FakePort& p = *ports.back();
    p.info.domain_number = domain;
    p.info.bus_number = bus;
    p.info.device_number = device;
    p.info.port_number = static_cast<std::uint16_t>(ports.size() - 1);
    return p;
  }
};

class FakeHost : public kit::HostView {
 public:
  std::vector<std::unique_ptr<FakeAdapter>> adapters;
  std::uint32_t AdapterCount() override { return static_cast<std::uint32_t>(adapters.size()); }
  DvResult Adapter(std::uint16_t index, DvObjPtr& adapter) override {
    if (index >= adapters.size()) return 1;
    adapter = adapters[index].get();
    return 0;
  }
  FakeAdapter& Add(std::uint32_t nicType, std::uint32_t maxPorts) {
    adapters.push_back(std::make_unique<FakeAdapter>());
    adapters.back()->info.nic_type = nicType;
    adapters.back()->info.max_phy_ports = maxPorts;
    return *adapters.back();
  }
};

// The fake host is the commands' host while the fixture lives.
class FakeHostTest : public ::testing::Test {
 protected:
  FakeHostTest() { kit::SetHostForTesting(&host_); }
  ~FakeHostTest() override { kit::SetHostForTesting(nullptr); }
  FakeHost host_;
};

template <std::size_t N>
void SetText(std::uint8_t (&field)[N], const std::string& text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(N, text.size()));
}

}  // namespace skelder::cli::testing
