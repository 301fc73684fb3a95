#pragma once
// The drivers' private command family on the driver nodes (SIOCDEVPRIVATE), register access
// and the device-up query.

#include <cstddef>
#include <cstdint>

#include "vykmapi/base/adapter_record.h"

// Private commands.
enum PrivateCommand : std::uint32_t {
  PLOR_VMWARE_CIM_CMD_ENABLE_NIC = 1,
  PLOR_VMWARE_CIM_CMD_DISABLE_NIC = 2,
  PLOR_VMWARE_CIM_CMD_REG_READ = 3,
  PLOR_VMWARE_CIM_CMD_REG_WRITE = 4,
  PLOR_VMWARE_CIM_CMD_DRIVER_INFO = 5,
  PLOR_VMWARE_CIM_CMD_NIC_STATUS = 6,
  PLOR_VMWARE_CIM_CMD_PCI_CFG_READ = 7,
  PLOR_VMWARE_CIM_CMD_GET_LLDP_PARAM = 9,
  PLOR_VMWARE_CIM_CMD_GET_DCBX_PARAM = 10,
  PLOR_VMWARE_CIM_CMD_SET_DCBX_PARAM = 11,
  PLOR_VMWARE_CIM_CMD_SELF_TEST = 12,
};

// Register spaces of commands 3 and 4.
enum RegisterSelector : std::uint32_t {
  PLOR_VMWARE_REG_ACCESS_DEVICE_REG = 0,
  PLOR_VMWARE_REG_ACCESS_PCI_CFG = 1,
  PLOR_VMWARE_REG_ACCESS_ZKE_REG = 2,
};

// The request block: callers reserve this many bytes (command 10 clears 1,132 of them).
inline constexpr std::size_t kPrivateBlockSize = 1136;
inline constexpr std::size_t kPrivateClearedSize = 1132;
// Word offsets of the block.
inline constexpr std::size_t kPrivCommand = 0;
inline constexpr std::size_t kPrivArg = 4;
inline constexpr std::size_t kPrivValue = 8;
inline constexpr std::size_t kPrivSelector = 12;
inline constexpr std::size_t kPrivMac = 12;

std::uint32_t BlockWord(const std::uint8_t* block, std::size_t offset);
void SetBlockWord(std::uint8_t* block, std::size_t offset, std::uint32_t value);

// Sends private command `command` on the interface's node; the ioctl's result (negative on
// failure).
int ESXi_Ioctl(const char* service_name, std::uint32_t command, std::uint8_t* request);

// The driver information (command 5) in `block` (kPrivateBlockSize bytes): ESXi_Ioctl's result,
// with the words up to and with the address filled (the MTU at kPrivValue, the address at
// kPrivMac). An answer kept within a host scan fills only those words and leaves the rest of the
// block as it was; a request that goes to the driver is sent on the block cleared.
int ReadDriverInfo(const char* service_name, std::uint8_t* block);

// One 32-bit device register; 1 success, 0 failure.
int ReadPelrReg(AdapterRecord* rec, std::uint32_t offset, std::uint32_t* value);
int WritePelrReg(AdapterRecord* rec, std::uint32_t offset, std::uint32_t value);
// `count` consecutive registers from `offset` into values[0..count) at once, when the kept run
// being read answers all of them (true; nothing is sent); else nothing is taken and the caller
// reads them one by one with ReadPelrReg.
bool ReplayPelrRegs(AdapterRecord* rec, std::uint32_t offset, std::uint32_t count, std::uint32_t* values);
// The same for a register the chip sets when it starts and keeps while the library writes nothing
// (the 10G chip's shared-memory bases, a function's identity): within a host scan the interface's
// register is asked once, until a request that may change a device is sent.
int ReadSteadyPelrReg(AdapterRecord* rec, std::uint32_t offset, std::uint32_t* value);

// *up = 1 whatever the driver answers; 0. The driver's NIC status is asked only for the log:
// when neither detail nor error lines are logged, nothing is asked.
std::uint32_t GetIfconfigInfo(const char* service_name, std::uint32_t* up);

// Leaves `out` alone and answers 0.
std::uint32_t GetAdapterExtInfo(AdapterRecord* rec, void* out);
