#pragma once
// The parameter blocks the native drivers read and write. They are wire format: packed,
// little-endian, with the sizes and offsets checked below.

#include <cstddef>
#include <cstdint>

#include "platform/vmkmgmt.h"

// Callback ids.
enum NativeCallbackId : std::uint64_t {
  kNativeCallbackCommand = 16,        // driver command block, both families
  kNativeCallbackBandwidth = 17,      // partition bandwidth, both families
  kNativeCallbackUnused18 = 18,
  kNativeCallbackDeviceInfo = 19,     // device information, both families
  kNativeCallbackAdapterInfo = 20,    // current family: adapter information, older form
  kNativeCallbackLinkInfo = 20,       // 10G family: link information
  kNativeCallbackStats = 21,          // statistics block, both families
  kNativeCallbackUnused22 = 22,
  kNativeCallbackNvm = 23,            // NVM access block, both families
  kNativeCallbackAdapterInfoNew = 24, // current family: adapter information, newer form
  kNativeCallbackPhy = 24,            // 10G family: external PHY register access
  kNativeCallbackTransceiver = 25,    // current family: transceiver access block
};

// Driver commands of callback 16.
enum NativeCommand : std::uint32_t {
  kCmdPciConfigRead = 1,
  kCmdRegisterRead = 3,
  kCmdRegisterWrite = 4,
  kCmdSelfTest = 9,
  kCmdDcbxSize = 10,
  kCmdDcbxData = 11,
  kCmdWolRead = 14,
  kCmdWolWrite = 15,
  kCmdPauseRead = 16,
  kCmdPauseWrite = 17,
  kCmdLedBlink = 20,
  kCmdTsoRead = 21,
  kCmdTsoWrite = 22,
  kCmdRingRead = 24,
  kCmdRingWrite = 25,
  kCmdRdmaInfo = 26,
  kCmdVantixInfo = 27,
  kCmdLinkSpeed = 31,
  kCmdFecRead = 32,
  kCmdFecWrite = 33,
  kCmdExtStats = 34,
  kCmdOptionLength = 35,
  kCmdOptionRead = 36,
  kCmdOptionWrite = 37,
};

// NVM access commands and response codes (callback 23).
enum NativeNvmCommand : std::uint32_t {
  kNvmUpgradeBegin = 0x10000,
  kNvmWriteData = 0x20000,
  kNvmWritePhyData = 0x2A0000,
  kNvmRead = 0x50000,
  kNvmWrite = 0x60000,
};
enum NativeNvmResponse : std::uint32_t {
  kNvmResponseDone = 0x10000,
  kNvmResponseBusy = 0x200000,
  kNvmResponseAccepted = 0x400000,
};

inline constexpr std::uint32_t kTransceiverRead = 0x160000;

#pragma pack(push, 1)

// Callback 16 (96 bytes, both families).
struct NativeCommandBlock {
  std::uint32_t command;
  std::uint32_t selector;
  std::uint64_t offset;
  std::uint32_t length;
  std::uint32_t status;
  std::uint8_t data[64];
  std::uint64_t buffer;  // address of an out-of-line buffer
};
static_assert(sizeof(NativeCommandBlock) == 96);
static_assert(offsetof(NativeCommandBlock, offset) == 8);
static_assert(offsetof(NativeCommandBlock, length) == 16);
static_assert(offsetof(NativeCommandBlock, status) == 20);
static_assert(offsetof(NativeCommandBlock, data) == 24);
static_assert(offsetof(NativeCommandBlock, buffer) == 88);

// Callback 23 (44 bytes, both families).
struct NativeNvmBlock {
  std::uint32_t command;
  std::uint32_t offset;
  std::uint32_t length;   // upgrade begin: image size
  std::uint32_t kind;     // upgrade begin: image kind
  std::uint32_t response;
  std::uint32_t zero20;
  std::uint32_t length2;  // write data, write PHY data
  std::uint32_t status;
  std::uint32_t zero32;
  std::uint64_t buffer;
};
static_assert(sizeof(NativeNvmBlock) == 44);
static_assert(offsetof(NativeNvmBlock, response) == 16);
static_assert(offsetof(NativeNvmBlock, length2) == 24);
static_assert(offsetof(NativeNvmBlock, status) == 28);
static_assert(offsetof(NativeNvmBlock, buffer) == 36);

// Callback 25 (36 bytes, current family).
// One page of a transceiver's memory.
inline constexpr std::uint32_t kTransceiverPageBytes = 256;

struct NativeTransceiverBlock {
  std::uint32_t command;
  std::uint32_t offset;
  std::uint32_t length;
  std::uint32_t address;  // two-wire address of the page, 0xA0 or 0xA2
  std::uint32_t port;
  std::uint32_t status;
  std::uint32_t kind;     // status query kind; 0 for a data read
  std::uint64_t buffer;
};
static_assert(sizeof(NativeTransceiverBlock) == 36);
static_assert(offsetof(NativeTransceiverBlock, kind) == 24);
static_assert(offsetof(NativeTransceiverBlock, buffer) == 28);

// The option request of commands 35 to 37 (13 bytes, pointed to by the command block's buffer).
struct NativeOptionRequest {
  std::uint16_t option;
  std::uint8_t entity;
  std::uint16_t flags;
  std::uint32_t value;
  std::uint32_t offset;  // command 35: the length answer
};
static_assert(sizeof(NativeOptionRequest) == 13);
static_assert(offsetof(NativeOptionRequest, flags) == 3);
static_assert(offsetof(NativeOptionRequest, value) == 5);
static_assert(offsetof(NativeOptionRequest, offset) == 9);

// Device information (callback 19): four name fields; the 10G family adds the NVM size.
struct NativeDeviceInfo {
  vmk_Name driver_name;
  vmk_Name driver_version;
  vmk_Name firmware_version;
  vmk_Name pci_address;   // "%d:%d:%d:%d": segment, bus, device, function
  std::uint32_t nvm_size; // 10G family only
  std::uint8_t rest[4];
};
static_assert(sizeof(NativeDeviceInfo) == 136);
static_assert(offsetof(NativeDeviceInfo, pci_address) == 96);
static_assert(offsetof(NativeDeviceInfo, nvm_size) == 128);

// The fields both forms of the current family's adapter information start with.
struct ReviduvAdapterInfo {
  std::uint8_t mac[8];  // six address bytes and two further bytes
  std::uint32_t mtu;
  std::uint16_t speed;
  std::uint8_t link;
  std::uint8_t duplex;
  std::uint8_t gap16;
  std::uint32_t port_type;
  std::uint8_t port_attribute;
};
static_assert(offsetof(ReviduvAdapterInfo, mtu) == 8);
static_assert(offsetof(ReviduvAdapterInfo, speed) == 12);
static_assert(offsetof(ReviduvAdapterInfo, duplex) == 15);
static_assert(offsetof(ReviduvAdapterInfo, port_type) == 17);
static_assert(offsetof(ReviduvAdapterInfo, port_attribute) == 21);

// The fields of the 10G family's link information (281 bytes) this side reads.
struct DorvLinkInfo {
  std::uint8_t mac[6];
  std::uint32_t mtu;
  std::uint16_t speed;
  std::uint8_t link;
  std::uint8_t duplex;
  std::uint8_t gap14;
  std::uint32_t port_type;
  std::uint8_t port_attribute;
  std::uint8_t gap20;
  std::uint8_t autoneg;
};
static_assert(offsetof(DorvLinkInfo, mtu) == 6);
static_assert(offsetof(DorvLinkInfo, speed) == 10);
static_assert(offsetof(DorvLinkInfo, port_type) == 15);
static_assert(offsetof(DorvLinkInfo, port_attribute) == 19);
static_assert(offsetof(DorvLinkInfo, autoneg) == 21);

// Partition bandwidth record of callback 17: current family (26 bytes) and 10G family (22).
struct ReviduvBandwidthRecord {
  std::uint32_t word0;
  std::uint32_t minimum;
  std::uint32_t maximum;
  std::uint8_t gap12[10];
  std::uint32_t status;
};
static_assert(sizeof(ReviduvBandwidthRecord) == 26);
static_assert(offsetof(ReviduvBandwidthRecord, status) == 22);
struct DorvBandwidthRecord {
  std::uint32_t word0;
  std::uint32_t word1;
  std::uint32_t bandwidth;
  std::uint8_t rest[10];
};
static_assert(sizeof(DorvBandwidthRecord) == 22);
static_assert(offsetof(DorvBandwidthRecord, bandwidth) == 8);

// External PHY register access of the 10G family (callback 24, second parameter).
struct DorvPhyRecord {
  std::uint32_t address;  // clause-45 device address word
  std::uint16_t reg;
  std::uint16_t extra;    // extra word of a write
  std::uint16_t value_read;
  std::uint16_t value_write;
  std::uint32_t status;   // driver status of a read
};
static_assert(sizeof(DorvPhyRecord) == 16);
static_assert(offsetof(DorvPhyRecord, extra) == 6);
static_assert(offsetof(DorvPhyRecord, value_read) == 8);
static_assert(offsetof(DorvPhyRecord, value_write) == 10);
static_assert(offsetof(DorvPhyRecord, status) == 12);

#pragma pack(pop)

// The platform's own instance list and signature records are laid out as the drivers expect.
static_assert(sizeof(vmk_MgmtInstances) == 1296);
static_assert(sizeof(vmk_MgmtApiSignature) == 80);
static_assert(sizeof(vmk_MgmtCallbackInfo) == 64);

// A pointer carried in a block as a u64 address.
inline std::uint64_t native_address(const void* p) { return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p)); }
