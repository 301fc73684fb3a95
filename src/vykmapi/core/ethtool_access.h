#pragma once
// Link and offload settings of a NIC function through the ethtool requests its driver answers on
// the function's node, or through the native calls for functions of the native 10G driver; the
// speed scaled by a partition's bandwidth; the driver-version tests of the NVM configuration.
//
// The readers and writers answer the ioctl's result (negative on failure) or -1; every failed
// request is logged with the interface, the command code and errno.

#include <linux/ethtool.h>

#include <cstdint>

#include "vykmapi/base/adapter_record.h"
#include "vykmapi/core/driver_request.h"

static_assert(sizeof(ethtool_cmd) == 44);
static_assert(sizeof(ethtool_value) == 8);
static_assert(sizeof(ethtool_wolinfo) == 20);
static_assert(sizeof(ethtool_coalesce) == 92);
static_assert(sizeof(ethtool_ringparam) == 36);
static_assert(sizeof(ethtool_pauseparam) == 16);

// Magic-packet wake in the Wake-on-LAN masks.
inline constexpr std::uint32_t kWakeMagic = WAKE_MAGIC;

// Opens the record's node, sends SIOCETHTOOL with `ifr` and closes the node again; the ioctl's
// result, or -1 when the node cannot be opened.
int send_ethtool_ioctl(const AdapterRecord* rec, InterfaceRequest* ifr);

int EthtoolGetSettingsInfo(const AdapterRecord* rec, ethtool_cmd* settings);
// *link = 1 when GLINK succeeds with a non-zero answer, else 0.
int EthtoolGetLinkStatus(const AdapterRecord* rec, std::uint32_t* link);
// GRXCSUM then GTXCSUM; both outputs start at 0; -1 when either fails.
int EthtoolGetChecksumOffloadInfo(const AdapterRecord* rec, std::uint32_t* rx, std::uint32_t* tx);
int EthtoolGetScatterGatherInfo(const AdapterRecord* rec, std::uint32_t* sg);
int EthtoolGetTcpSegOffloadInfo(const AdapterRecord* rec, std::uint32_t* tso);
int EthtoolGetWolInfo(const AdapterRecord* rec, ethtool_wolinfo* wol);
// *supported = 1 when the function can wake on a magic packet (0 also when the query fails).
int NicSupportedWolMagic(const AdapterRecord* rec, std::uint32_t* supported);
int EthtoolGetIntCoalesceInfo(const AdapterRecord* rec, ethtool_coalesce* coalesce);
int EthtoolGetFlowControlInfo(const AdapterRecord* rec, ethtool_pauseparam* pause);
// Zeroes the record first.
int EthtoolGetRingBufferInfo(const AdapterRecord* rec, ethtool_ringparam* ring);
int EthtoolSetRingBufferInfo(const AdapterRecord* rec, const ethtool_ringparam* ring);

// The set requests the current-value setters send; `record` carries its command code.
int EthtoolSetSettings(const AdapterRecord* rec, ethtool_cmd* settings);
int EthtoolSetWol(const AdapterRecord* rec, ethtool_wolinfo* wol);
int EthtoolSetIntCoalesce(const AdapterRecord* rec, ethtool_coalesce* coalesce);
int EthtoolSetPause(const AdapterRecord* rec, ethtool_pauseparam* pause);
// One of the value requests (SRXCSUM, STXCSUM, SSG, STSO) with `data`.
int EthtoolSetValue(const AdapterRecord* rec, std::uint32_t command, std::uint32_t data);

// GSET, speed = (max_bw_percent & 0xFFFF) x speed / 100 in the 16-bit speed field, SSET.
int EthtoolSetSpeedWithBW(const AdapterRecord* rec, std::int32_t max_bw_percent);

// 1 when every character is a decimal digit (also for the empty text), else 0.
int IsNumericString(const char* text);

// *use_legacy = 1 for drivers before 3.50 (the image-based NVM configuration); 0 or 5.
std::uint32_t vyk_chk_drvr_for_nvm_cfg(const AdapterRecord* rec, std::uint32_t* use_legacy);
// *supported = 1 for drivers 3.50.11 and later; 0 or 5.
std::uint32_t vyk_chk_drvr_for_nvm_default_restore(const AdapterRecord* rec, std::uint32_t* supported);
