#pragma once
// The files through which an adapter function's settings outlive the process: below
// "/var/tmp/Kolvan_Corporation/vykmapiesx/<MAC>/", `advParam` holds the advanced-parameter values
// last read or set ("key=value" lines) and `dcbxParam` the DCBX administrative configuration
// (65 "key=value" lines in the order of the DCBX key table).
//
// The three folders are made 0700 and used only when each is a directory owned by the effective
// user; the files are never opened through a link and are made 0600.

#include <cstddef>
#include <cstdint>

#include "vykmapi/adapter_record.h"

inline constexpr const char* kMakerFolder = "/var/tmp/Kolvan_Corporation";
inline constexpr const char* kLibraryFolder = "/var/tmp/Kolvan_Corporation/vykmapiesx";
inline constexpr const char* kAdvParamFile = "advParam";
inline constexpr const char* kDcbxParamFile = "dcbxParam";

// Paths of the folders and files are at most 255 characters.
inline constexpr std::size_t kPersistPathSize = 256;
// The value buffers of the readers: longer stored values are cut to 63 characters.
inline constexpr std::size_t kAdvValueSize = 64;

// One application-priority entry of the DCBX administrative configuration; the 32 bytes after
// the four settings are not persisted.
struct DcbxAppPriorityEntry {
  std::uint32_t valid;
  std::uint32_t priority;
  std::uint32_t traffic_type;
  std::uint32_t app_id;
  std::uint8_t reserved[32];
};
static_assert(sizeof(DcbxAppPriorityEntry) == 48);

// The DCBX administrative settings: what follows the version word of the DCBX configuration
// record (388 bytes).
struct DCBX_CFG_PARAMS {
  std::uint32_t dcb_enable;
  std::uint32_t admin_dcbx_enable;
  std::uint32_t overwrite_settings;
  std::uint32_t admin_dcbx_version;
  std::uint32_t admin_ets_enable;
  std::uint32_t admin_pfc_enable;
  std::uint32_t admin_tc_supported_tx_enable;
  std::uint32_t admin_ets_configuration_tx_enable;
  std::uint32_t admin_ets_recommendation_tx_enable;
  std::uint32_t admin_pfc_tx_enable;
  std::uint32_t admin_application_priority_tx_enable;
  std::uint32_t admin_ets_willing;
  std::uint32_t admin_ets_reco_valid;
  std::uint32_t admin_pfc_willing;
  std::uint32_t app_priority_willing;
  std::uint32_t admin_configuration_bw_percentage[8];
  std::uint32_t admin_configuration_ets_pg[8];
  std::uint32_t admin_recommendation_bw_percentage[8];
  std::uint32_t admin_recommendation_ets_pg[8];
  std::uint32_t admin_pfc_bitmap;
  DcbxAppPriorityEntry admin_priority_app_table[4];
  std::uint32_t admin_default_priority;
};
static_assert(sizeof(DCBX_CFG_PARAMS) == 388);
static_assert(offsetof(DCBX_CFG_PARAMS, admin_configuration_bw_percentage) == 60);
static_assert(offsetof(DCBX_CFG_PARAMS, admin_pfc_bitmap) == 188);
static_assert(offsetof(DCBX_CFG_PARAMS, admin_priority_app_table) == 192);
static_assert(offsetof(DCBX_CFG_PARAMS, admin_default_priority) == 384);

// One row of the DCBX key table: the id names the persisted field, `offset` is its byte offset
// in DCBX_CFG_PARAMS.
struct DcbxKeyRow {
  std::uint64_t id;
  const char* key;
  std::size_t offset;
};
// The 65 rows in file order, closed by the row {66, nullptr}.
extern const DcbxKeyRow DcbxKeyTable[66];
inline constexpr std::size_t kDcbxKeyCount = 65;

// 1 when the folder can be opened, 0 otherwise (logged).
int FindDir(const char* path);

// Makes sure the maker, library and adapter folders exist (created 0700; each refused unless a
// directory of the effective user) and composes the path of `file_name` in the adapter folder
// into `path` (kPersistPathSize bytes). 0, or -1.
int PrepareFileToOpen(const AdapterRecord* rec, const char* file_name, char* path);

// Records `value` under `key` in `advParam`: the first line of the key gets the new value, else a
// line is appended; every other byte stays. 0, or -1 (also for a value holding CR, LF or "=").
int SetAdvKeyInPersistentFile(const AdapterRecord* rec, const char* key, const char* value);

// The stored value of `key`, copied and terminated within `size` bytes: 0 found, 1 absent (no
// folder, no file, no such key or an empty value), -1 when the file cannot be read.
int ReadAdvKeyInPersistentFile(const AdapterRecord* rec, const char* key, char* value,
                               std::size_t size = kAdvValueSize);

// The lookup the current-value readers make before asking the device: always 1 (not stored), so
// the device is the one source and every read refreshes the file. `value` is left alone.
int LookupAdvKeyInPersistentFile(const AdapterRecord* rec, const char* key, char* value);

// Rewrites `dcbxParam` from `cfg`; 0, or -1 with the old file left as it was.
int SetDcbxCfgInfoToPersistentFile(const AdapterRecord* rec, const DCBX_CFG_PARAMS* cfg);
// Fills the fields named in `dcbxParam`; fields without a line keep their values. 0, or -1.
int GetDcbxCfgInfoFromPersistentFile(const AdapterRecord* rec, DCBX_CFG_PARAMS* cfg);
