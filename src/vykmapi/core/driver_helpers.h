#pragma once
// Small routines the entries and chip layers share to reach a driver or to judge an adapter:
// the record's socket requests, the Wake-on-LAN request, the information record's common fields
// and interface flags. The diagnostic-mode checks are in diag_checks.h, the PCI Express test in
// pci_express.h, the legacy driver's own requests in earlier/legacy_driver.h, the byte and text
// helpers in byte_text.h, the host checks in host/host_checks.h.

#include <cstdint>

#include "vykmapi/base/adapter_record.h"
#include "vykmapi/vykmapi.h"

// The socket request on the record's kept datagram socket (made on first use): 0, 15, or 28.
std::uint32_t DoNicIOCTL(AdapterRecord* rec, unsigned long request, void* ifreq, int* err);
// Wake-on-LAN into the information record (offset 148).
void GetInfoExFromEthtool(AdapterRecord* rec, VYK_PLOR_ADAPTER_INFO_EX* info);
// The common fields 4 to 140 and 144 of the information record from the record.
void FillEthtoolAdapterInfoEx(AdapterRecord* rec, VYK_PLOR_ADAPTER_INFO_EX* info);

// The ioctl; a negative result is logged with `caller` and returned.
int IoctlWithLog(int fd, unsigned long request, void* arg, const char* caller);
int GetIfFlags(int fd, void* ifreq, std::uint16_t* flags);
int SetIfFlags(int fd, void* ifreq, std::uint16_t flags);
int ClrIfFlags(int fd, void* ifreq, std::uint16_t flags);
