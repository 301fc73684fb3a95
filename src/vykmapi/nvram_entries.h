#pragma once
// Raw access to an adapter function for a trusted caller holding diagnostic mode: NVRAM words,
// external PHY firmware, single register, memory and PCI configuration words. Each entry takes
// the access key as its last argument; a refused key never reaches the device.

#include <cstdint>

// NIC-memory access types.
enum NicMemType : std::uint32_t {
  kNicMemIndirectRegister = 0,
  kNicMemIndirectMemory = 1,
  kNicMemPhyRegister = 2,
  kNicMemMacRegister = 3,
  kNicMemWord = 4,
  kNicMemPciConfig = 5,
};

// NVRAM bytes offset .. offset + 4 x dwords.
std::uint32_t VykmapiReadFirmware(std::uint32_t handle, std::uint32_t offset, std::uint32_t* buffer,
                                  std::uint32_t dwords, const char* key);
std::uint32_t VykmapiWriteFirmware(std::uint32_t handle, std::uint32_t offset, std::uint32_t* buffer,
                                   std::uint32_t dwords, const char* key);
std::uint32_t VykmapiWritePhyFirmware(std::uint32_t handle, std::uint8_t* image, std::uint32_t length, const char* key);
std::uint32_t VykmapiReadNicMem(std::uint32_t handle, std::uint32_t type, std::uint32_t offset, std::uint32_t* value,
                                const char* key);
std::uint32_t VykmapiWriteNicMem(std::uint32_t handle, std::uint32_t type, std::uint32_t offset, std::uint32_t value,
                                 const char* key);
// Placeholders of this group: 200.
std::uint32_t VykmapiReadFirmwareEx(std::uint32_t handle);
std::uint32_t VykmapiWriteFirmwareEx(std::uint32_t handle);
