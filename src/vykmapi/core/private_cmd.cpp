#include "vykmapi/core/private_cmd.h"

#include <linux/sockios.h>

#include <cerrno>
#include <cstring>

#include "platform/sys.h"
#include "vykmapi/base/device_snapshot.h"
#include "vykmapi/core/driver_request.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/native_access/vyk_native.h"

std::uint32_t BlockWord(const std::uint8_t* block, std::size_t offset) {
  std::uint32_t v;
  std::memcpy(&v, block + offset, sizeof v);
  return v;
}

void SetBlockWord(std::uint8_t* block, std::size_t offset, std::uint32_t value) {
  std::memcpy(block + offset, &value, sizeof value);
}

namespace {

// The number a kept private command's answer is known by (apart from the ethtool requests'), and
// what is kept of the driver information's block: the command words, the MTU and the address (the
// callers clear the rest and read no more).
constexpr std::uint32_t kKeptPrivateAnswer = 0x50000000;
// A kept steady register's answer is known by its offset beside this (offsets below 2^24).
constexpr std::uint32_t kKeptRegisterAnswer = 0x51000000;
constexpr std::uint32_t kKeptRegisterOffsets = 0x00FFFFFF;
constexpr std::size_t kDriverInfoAnswer = kPrivMac + 8;

}  // namespace

namespace {

// The request itself, on a block that is not null and that no kept answer answered.
int SendPrivateCommand(const char* service_name, std::uint32_t command, std::uint8_t* request, bool kept) {
  const std::uint64_t before = DeviceSnapshotGeneration();
  DriverNode node(service_name);
  if (node.fd() < 0) {
    MapiDebugPrint(kLogError, "ESXi_Ioctl() socket() failed! %s", std::strerror(errno));
    return -1;
  }
  InterfaceRequest req;
  FillInterfaceRequest(&req, service_name, request);
  SetBlockWord(request, kPrivCommand, command);
  switch (command) {
    case PLOR_VMWARE_CIM_CMD_DRIVER_INFO: SetBlockWord(request, kPrivArg, 1); break;
    case PLOR_VMWARE_CIM_CMD_NIC_STATUS: SetBlockWord(request, kPrivArg, 0xFFFFFFFF); break;
    case PLOR_VMWARE_CIM_CMD_GET_LLDP_PARAM: SetBlockWord(request, kPrivArg, 2); break;
    case PLOR_VMWARE_CIM_CMD_GET_DCBX_PARAM:
      std::memset(request + kPrivArg, 0, kPrivateClearedSize - kPrivArg);
      SetBlockWord(request, kPrivArg, 3);
      break;
    default: break;
  }
  int rc = skelder::platform::Ioctl(node.fd(), SIOCDEVPRIVATE, &req);
  if (rc < 0) {
    MapiDebugPrint(kLogError, "ESXi_Ioctl %s command param 0x%x failed %d ", service_name, command, errno);
  } else if (kept) {
    RecordDriverAnswer(service_name, kKeptPrivateAnswer | command, request, kDriverInfoAnswer, before);
  }
  return rc;
}

}  // namespace

int ESXi_Ioctl(const char* service_name, std::uint32_t command, std::uint8_t* request) {
  if (request == nullptr) {
    MapiDebugPrint(kLogError, "ESXi_Ioctl() ioctlReq NULL!");
    return -1;
  }
  // The driver information (the interface's MTU and address) stays as it is while the library
  // writes nothing: within a host scan it is asked once per interface.
  const bool kept = command == PLOR_VMWARE_CIM_CMD_DRIVER_INFO;
  if (kept && ReplayDriverAnswer(service_name, kKeptPrivateAnswer | command, request, kDriverInfoAnswer)) return 0;
  return SendPrivateCommand(service_name, command, request, kept);
}

int ReadDriverInfo(const char* service_name, std::uint8_t* block) {
  constexpr std::uint32_t command = PLOR_VMWARE_CIM_CMD_DRIVER_INFO;
  if (block == nullptr) return ESXi_Ioctl(service_name, command, block);
  if (ReplayDriverAnswer(service_name, kKeptPrivateAnswer | command, block, kDriverInfoAnswer)) return 0;
  std::memset(block, 0, kPrivateBlockSize);
  return SendPrivateCommand(service_name, command, block, true);
}

namespace {

// Commands 3 and 4 on one register space.
int RegisterCommand(AdapterRecord* rec, std::uint32_t command, std::uint32_t selector, std::uint32_t offset,
                    std::uint8_t* block) {
  std::memset(block, 0, kPrivateBlockSize);
  SetBlockWord(block, kPrivArg, offset);
  SetBlockWord(block, kPrivSelector, selector);
  return ESXi_Ioctl(rec->service_name, command, block);
}

}  // namespace

namespace {

int ReadDeviceRegister(AdapterRecord* rec, std::uint32_t offset, std::uint32_t* value) {
  if (rec->native_kind == kNativeTenGig) {
    std::uint32_t rc = vyk_native_read_device_regs(rec->service_name, 0, offset, 4, value);
    if (rc == 0) return 1;
    MapiDebugPrint(kLogError, "ReadPelrReg() Jvc native failed 0x%X Reg Read for %s", offset, rec->service_name);
    return 0;
  }
  if (offset == 0x160000 && std::strcmp(rec->driver_name, "pwf2") == 0) {
    MapiDebugPrint(kLogError, "ReadPelrReg()Not allowing 0x%X Reg Read for %s", offset, rec->service_name);
    return 0;
  }
  std::uint8_t block[kPrivateBlockSize];
  if (RegisterCommand(rec, PLOR_VMWARE_CIM_CMD_REG_READ, PLOR_VMWARE_REG_ACCESS_DEVICE_REG, offset, block) < 0) {
    MapiDebugPrint(kLogError, "ReadPelrReg() ioctl() %s PLOR_VMWARE_CIM_CMD_REG_READ failed! %d ", rec->service_name,
                   errno);
    return 0;
  }
  *value = BlockWord(block, kPrivValue);
  return 1;
}

}  // namespace

int ReadPelrReg(AdapterRecord* rec, std::uint32_t offset, std::uint32_t* value) {
  if (ReplayRegister(rec->service_name, PLOR_VMWARE_REG_ACCESS_DEVICE_REG, offset, value)) return 1;
  const int read = ReadDeviceRegister(rec, offset, value);
  RecordRegister(rec->service_name, PLOR_VMWARE_REG_ACCESS_DEVICE_REG, offset, read != 0, read != 0 ? *value : 0);
  return read;
}

bool ReplayPelrRegs(AdapterRecord* rec, std::uint32_t offset, std::uint32_t count, std::uint32_t* values) {
  return ReplayRegisterWords(rec->service_name, PLOR_VMWARE_REG_ACCESS_DEVICE_REG, offset, count, values);
}

int ReadSteadyPelrReg(AdapterRecord* rec, std::uint32_t offset, std::uint32_t* value) {
  if (ReplayRegister(rec->service_name, PLOR_VMWARE_REG_ACCESS_DEVICE_REG, offset, value)) return 1;
  const bool keeps = (offset & ~kKeptRegisterOffsets) == 0;
  const std::uint32_t answer = kKeptRegisterAnswer | offset;
  if (keeps && ReplayDriverAnswer(rec->service_name, answer, value, sizeof *value)) {
    // The run being read sees the read as the device would have answered it.
    RecordRegister(rec->service_name, PLOR_VMWARE_REG_ACCESS_DEVICE_REG, offset, true, *value);
    return 1;
  }
  const std::uint64_t before = DeviceSnapshotGeneration();
  const int read = ReadDeviceRegister(rec, offset, value);
  RecordRegister(rec->service_name, PLOR_VMWARE_REG_ACCESS_DEVICE_REG, offset, read != 0, read != 0 ? *value : 0);
  if (keeps && read != 0) RecordDriverAnswer(rec->service_name, answer, value, sizeof *value, before);
  return read;
}

int WritePelrReg(AdapterRecord* rec, std::uint32_t offset, std::uint32_t value) {
  if (rec->native_kind == kNativeTenGig) {
    std::uint32_t rc = vyk_native_write_device_regs(rec->service_name, 0, offset, 4, value);
    if (rc == 0) return 1;
    MapiDebugPrint(kLogError, "WritePelrReg() Jvc native failed 0x%X Reg Read for %s", offset, rec->service_name);
    return 0;
  }
  MapiDebugPrint(kLogInfo, "WritePelrReg() %s reg_id = 0x%x, uData = 0x%x\n", rec->service_name, offset, value);
  MapiDebugPrint(kLogDetail, "WritePelrReg: reg_offset = 0x%x, reg_value = 0x%x before issuing ioctl...\n", offset,
                 value);
  std::uint8_t block[kPrivateBlockSize];
  std::memset(block, 0, sizeof block);
  SetBlockWord(block, kPrivArg, offset);
  SetBlockWord(block, kPrivValue, value);
  SetBlockWord(block, kPrivSelector, PLOR_VMWARE_REG_ACCESS_DEVICE_REG);
  if (ESXi_Ioctl(rec->service_name, PLOR_VMWARE_CIM_CMD_REG_WRITE, block) < 0) {
    MapiDebugPrint(kLogError, "WritePelrReg() ioctl() %s PLOR_VMWARE_CIM_CMD_REG_WRITE failed! %d ",
                   rec->service_name, errno);
    return 0;
  }
  return 1;
}

std::uint32_t GetIfconfigInfo(const char* service_name, std::uint32_t* up) {
  *up = 0;
  // The driver's status feeds only the log (the answer is "up" whatever it says): it is asked
  // only when its line or the request's failure lines are logged.
  if ((MapiLogMask() & (kLogDetail | kLogError)) != 0) {
    std::uint8_t block[kPrivateBlockSize];
    std::memset(block, 0, sizeof block);
    if (ESXi_Ioctl(service_name, PLOR_VMWARE_CIM_CMD_NIC_STATUS, block) >= 0) {
      MapiDebugPrint(kLogDetail, "GetIfconfigInfo: nic_status = 0x%x\n", BlockWord(block, kPrivArg));
    }
  }
  *up = 1;
  MapiDebugPrint(kLogDetail, "GetIfconfigInfo: exit\n");
  return 0;
}

std::uint32_t GetAdapterExtInfo(AdapterRecord*, void*) { return 0; }
