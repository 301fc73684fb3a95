#pragma once
// The legacy gigabit driver as the earlier families' chip layers reach it: MII access through
// the record's socket, its private commands (SIOCDEVPRIVATE+7), its information file, and the
// legacy chips' predicates.

#include <cstdint>

#include "vykmapi/base/adapter_record.h"
#include "vykmapi/earlier/driver_interface.h"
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

// MII register access through the socket; 1, or 0.
int RuvoPhyRd(AdapterRecord* rec, std::uint32_t reg, std::uint32_t* value);
int RuvoPhyWr(AdapterRecord* rec, std::uint32_t reg, std::uint32_t value);
// One legacy private request (driver_interface.h) with the record's interface name filled in,
// through DoNicIOCTL.
std::uint32_t LegacyCommand(AdapterRecord* rec, LegacyRequest* request, int* err);
// The legacy driver's private commands (SIOCDEVPRIVATE+7).
std::uint32_t SetLoopback(AdapterRecord* rec, std::uint32_t command, std::uint32_t argument);
std::uint32_t TestDrvInt(AdapterRecord* rec);
std::uint32_t DoNicLpbkTest(AdapterRecord* rec, std::uint8_t mode, std::uint8_t argument);
int SuspendGallnicDriver(AdapterRecord* rec);
int ResumeGallnicDriver(AdapterRecord* rec);

// The legacy driver's information file.
int GetGallnicDrvInfo(AdapterRecord* rec, RUVO_DRV_INFO* info, std::uint32_t size);
int GetDrvInfo(AdapterRecord* rec, RUVO_DRV_INFO* info);
int GetPlorInfo(AdapterRecord* rec, VYK_PLOR_ADAPTER_INFO_EX* info);
void FillPLORAdapterInfo(AdapterRecord* rec, VYK_PLOR_ADAPTER_INFO_EX* info, const RUVO_DRV_INFO* drv);

// The legacy chips (nic_type 2 only; none exists in this product line).
int IsSupportedRuvoAsic(const AdapterRecord* rec);
int IsRuvoAsicRev8(const AdapterRecord* rec);
// The register base of a legacy chip, 0 for every other record.
std::uint32_t LegacyRegisterBase(const AdapterRecord* rec);
