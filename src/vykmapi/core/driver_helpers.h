#pragma once
// Small routines the entries and chip layers share to reach a driver or to judge an adapter:
// the record's socket requests, MII access, the legacy driver's private commands and
// information file, the LED and Wake-on-LAN requests, interface flags, the diagnostic-mode
// checks, and byte-order and CRC helpers.

#include <cstdint>

#include "vykmapi/core/adapter_record.h"
#include "vykmapi/vykmapi.h"

// The legacy driver's information file, parsed.
struct RUVO_DRV_INFO {
  std::uint16_t vendor_id;
  std::uint16_t device_id;
  std::uint16_t subsys_vendor_id;
  std::uint16_t subsys_id;
  std::uint32_t bus;
  std::uint32_t slot;
  std::uint32_t function;
  std::uint32_t bus_type;   // 1 PCI, 2 PCI-X
  std::uint32_t bus_width;  // 1 32-bit, 2 64-bit
  std::uint32_t bus_clock;  // 128 33 MHz ... 135 133 MHz
  std::uint32_t drv_major;
  std::uint32_t drv_minor;
  std::uint32_t memory;
  std::uint32_t irq;
  std::uint8_t permanent_mac[6];
  std::uint8_t current_mac[6];
  std::uint32_t link;    // 4 up, 5 down
  std::uint32_t speed;   // 1 10 Mb/s, 2 100, 3 1000, 5 10000
  std::uint32_t duplex;  // 1 half, 2 full
  std::uint32_t autoneg_off;
  std::uint32_t advertisement;
  std::uint32_t state;  // 0 up or down, 5 suspended
  std::uint32_t function_word;
  std::uint32_t media_word;
};
static_assert(sizeof(RUVO_DRV_INFO) == 92);

// The socket request on the record's kept datagram socket (made on first use): 0, 15, or 28.
std::uint32_t DoNicIOCTL(AdapterRecord* rec, unsigned long request, void* ifreq, int* err);
// MII register access through the socket; 1, or 0.
int RuvoPhyRd(AdapterRecord* rec, std::uint32_t reg, std::uint32_t* value);
int RuvoPhyWr(AdapterRecord* rec, std::uint32_t reg, std::uint32_t value);
// One legacy private request (earlier/driver_interface.h) with the record's interface name
// filled in, through DoNicIOCTL.
struct LegacyRequest;
std::uint32_t LegacyCommand(AdapterRecord* rec, LegacyRequest* request, int* err);
// The legacy driver's private commands (SIOCDEVPRIVATE+7).
std::uint32_t SetLoopback(AdapterRecord* rec, std::uint32_t command, std::uint32_t argument);
std::uint32_t TestDrvInt(AdapterRecord* rec);
std::uint32_t DoNicLpbkTest(AdapterRecord* rec, std::uint8_t mode, std::uint8_t argument);
int SuspendGallnicDriver(AdapterRecord* rec);
int ResumeGallnicDriver(AdapterRecord* rec);

// Blinks the port LED for `seconds` (2 for 0) with ETHTOOL_PHYS_ID on `fd`; 1, or 0.
int PerformEthLEDTest(AdapterRecord* rec, int seconds, int fd);
// Wake-on-LAN into the information record (offset 148).
void GetInfoExFromEthtool(AdapterRecord* rec, VYK_PLOR_ADAPTER_INFO_EX* info);
// The common fields 4 to 140 and 144 of the information record from the record.
void FillEthtoolAdapterInfoEx(AdapterRecord* rec, VYK_PLOR_ADAPTER_INFO_EX* info);

// The legacy driver's information file.
int GetGallnicDrvInfo(AdapterRecord* rec, RUVO_DRV_INFO* info, std::uint32_t size);
int GetDrvInfo(AdapterRecord* rec, RUVO_DRV_INFO* info);
int GetPlorInfo(AdapterRecord* rec, VYK_PLOR_ADAPTER_INFO_EX* info);
void FillPLORAdapterInfo(AdapterRecord* rec, VYK_PLOR_ADAPTER_INFO_EX* info, const RUVO_DRV_INFO* drv);

// Whether this process holds the function in diagnostic mode: 0 with *in_diag, 39 or 4.
std::uint32_t CanDoDiag(std::uint32_t handle, std::uint32_t* in_diag, AdapterRecord* copy);
// 0 when this process holds the function and may run diagnostics on it; 79, 36, 131, 39, 4.
std::uint32_t ValidateDiag(std::uint32_t handle, AdapterRecord* copy);

// The ioctl; a negative result is logged with `caller` and returned.
int IoctlWithLog(int fd, unsigned long request, void* arg, const char* caller);
int GetIfFlags(int fd, void* ifreq, std::uint16_t* flags);
int SetIfFlags(int fd, void* ifreq, std::uint16_t flags);
int ClrIfFlags(int fd, void* ifreq, std::uint16_t flags);

// Reflected CRC-32 (0xEDB88320) from `crc`, without inversion.
std::uint32_t ComputeCrc32(const std::uint8_t* bytes, std::uint32_t length, std::uint32_t crc);
std::uint32_t ByteSwap32(std::uint32_t value);
void ByteSwapDwords(std::uint32_t* words, std::uint32_t count);
// The n-th (from 1) string of a list of terminated strings ended by an empty one; null when
// absent.
const char* GetMultiStringEntry(const char* list, int n);

// Driver and chip predicates.
int IsPCIE(const AdapterRecord* rec);
// The legacy chips (nic_type 2 only; none exists in this product line).
int IsSupportedRuvoAsic(const AdapterRecord* rec);
int IsRuvoAsicRev8(const AdapterRecord* rec);
// The register base of a legacy chip, 0 for every other record.
std::uint32_t LegacyRegisterBase(const AdapterRecord* rec);

// Host checks without a caller.
int IsDHCP(const char* interface);
int isVnic(const char* interface);
int checkGatewayRoute(const char* interface);
std::uint32_t IsPciNetDevice(const char* interface, std::uint32_t* answer);
int IsAllDigits(const char* text);
