#pragma once
// The NVRAM of a legacy gigabit adapter (nic_type 2, Ruvo chips): the legacy directory layout,
// the software and hardware self-boot images, and the readers built on them (layout tests,
// directory search, boot code, permanent MAC, management-firmware entries, extended VPD,
// boot-agent words). The layout's offsets are in platform/kwab_nvram_layout.h. All bytes are
// read with RuvoReadEeprom; a failed read is logged with the routine's name and its status
// returned, except by the yes-or-no tests, which answer 0.

#include <cstdint>

#include "platform/kwab_nvram_layout.h"
#include "vykmapi/base/adapter_record.h"

// Layout tests (1 or 0).
int IsLegacyBootCode(AdapterRecord* rec);
int IsSwSelfBootImage(AdapterRecord* rec);
int IsHwSelfBootImage(AdapterRecord* rec);
int IsOtpSelfBoot(AdapterRecord* rec);

// 256 bytes from NVRAM 0 (`full`) or 116 into `buf`, with the bootstrap magic and CRC checked
// and, when `full`, the block-0 CRC and the boot code version (2.6 or later but on ASIC
// revision 3 and later chips): 0, 57 or 58.
std::uint32_t GetNvramAsfReady(AdapterRecord* rec, std::uint8_t* buf, std::uint32_t full);

// Directory index of the first non-empty entry of `type`: 0 to 7 in the primary directory at
// `dir`, 0x80 + n for entry n of the extended directory (read from NVRAM for types above 0x80);
// -1 when there is none.
std::int32_t DirFind(AdapterRecord* rec, std::uint32_t type, const std::uint8_t* dir);
std::int32_t DirFindInNvram(AdapterRecord* rec, std::uint32_t type, const std::uint8_t* nvram);
// The 12 bytes of extended entry `index` (0x80 + n) into `entry`, zero when the NVRAM has no
// extended directory.
std::uint32_t FindKwabEntryInfoInExtendDir(AdapterRecord* rec, const std::uint8_t* nvram, std::uint32_t index,
                                           std::uint8_t* entry);
// An entry's start, length in bytes and type. `dir` holds the primary entries and, from byte 96,
// the extended ones (index 0x80 + n); index -1 gives the defaults and leaves *type alone.
void DirGetEntryInfo(std::int32_t index, const std::uint8_t* dir, std::uint32_t default_start,
                     std::uint32_t default_len, std::uint32_t* start, std::uint32_t* len, std::uint32_t* type);
// The 8-bit sum of `len` bytes, or its negation.
std::uint8_t ByteSum8(const std::uint8_t* buf, std::uint32_t len, std::uint8_t negate);
// The 140 bytes of manufacturing block 1 (NVRAM 0x200).
std::uint32_t ReadManufactB(AdapterRecord* rec, std::uint8_t* block);
// NVRAM byte 0xF2 x 1,024.
std::uint32_t GetSeepromSize(AdapterRecord* rec, std::uint32_t* size);

// The boot code's start (page-translated on a buffered flash of 264-byte pages) and length,
// grown by a trailer that starts with the bootstrap magic.
std::uint32_t DirNVRAMGetBootStartandLen(AdapterRecord* rec, std::uint32_t* start, std::uint32_t* len,
                                         std::uint32_t* has_trailer);
std::uint32_t DirValidBootCode(AdapterRecord* rec, std::uint32_t* valid);
std::uint32_t IsBootcodeSupportSDID(AdapterRecord* rec);
// The start a bootstrap word names, translated as the boot-code readers do.
std::uint32_t BootCodeAddress(AdapterRecord* rec, std::uint32_t word);

// Management firmware entries. `nvram` receives NVRAM bytes 0 to 115 (the length routines) and
// the directory index goes to *index (-1 when absent).
std::uint32_t GetMgmtDataLen(AdapterRecord* rec, std::uint32_t* len, std::uint8_t* nvram, std::int32_t* index);
std::uint32_t GetMgmtWebDataLen(AdapterRecord* rec, std::uint32_t* len, std::uint8_t* nvram, std::int32_t* index);
std::uint32_t GetMgmtCfgLen(AdapterRecord* rec, std::uint32_t* len, std::uint8_t* nvram, std::int32_t* index,
                            std::uint32_t* is_zke);
std::uint32_t GetMgmtCfg(AdapterRecord* rec, std::uint8_t* buf, std::uint32_t buf_len);
// The NVRAM start of primary entry `index` of an NVRAM copy; 0 for any other index.
std::uint32_t MgmtDirectoryEntryBase(const std::uint8_t* nvram, std::int32_t index);
// The ASF configuration: NVRAM bytes 0 to 255 into `nvram`, the ASFCFG entry into `asf_tables`
// (3 when it is longer than `tables_size`), 16 bytes of firmware version text into `version`
// (terminated; empty when the firmware names none), the entry's start and length.
std::uint32_t GetAsfInfo(AdapterRecord* rec, std::uint8_t* nvram, std::uint8_t* asf_tables, std::uint32_t tables_size,
                         char* version, std::uint32_t* cfg_start, std::uint32_t* cfg_len);
inline constexpr std::uint32_t kAsfVersionTextSize = 16;
// The extended VPD entry; a null buffer only sets *len (two-call use); 3 when *len is short.
std::uint32_t GetKwabExtVpd(AdapterRecord* rec, std::uint8_t* buf, std::uint32_t* len);
// The permanent MAC address: the driver's, else the NVRAM's by layout (kwab_mgmt_data.cpp), into
// `permanent_mac_addr`; 36 for a chip that is not one of the legacy gigabit chips.
std::uint32_t GetRuvdPermMacAddr(AdapterRecord* rec);

// Self-boot images, loaded as host-order words.
std::uint32_t SB_LoadNvram(AdapterRecord* rec, std::uint32_t* words, std::uint32_t count);
std::uint32_t SB_Load(AdapterRecord* rec, std::uint32_t* offset, std::uint32_t* words, std::uint32_t count);
std::uint32_t HW_SB_LoadNvram(AdapterRecord* rec, std::uint32_t* words, std::uint32_t count);
std::uint32_t SelfbootChecksum(AdapterRecord* rec);
std::uint32_t SB_Nvram_Data_Size(AdapterRecord* rec, std::uint32_t* size);
// The loaded image record: header at 0, extended-data word at 76, its fields at 80, 84, 100,
// 152 and 228, code from 484. `image` holds kSbImageRecordSize bytes. Mode 2 loads the
// extended fields, mode 3 also the code up to the image size.
inline constexpr std::uint32_t kSbExtWord = 76;
inline constexpr std::uint32_t kSbCode = 484;
inline constexpr std::uint32_t kSbImageRecordSize = kSbCode + skelder::product::kwab::kSelfBootLimit;
std::uint32_t SB_LoadImage(AdapterRecord* rec, std::uint8_t* image, std::uint32_t mode);
std::uint32_t SB_CodeOffset(const std::uint8_t* image);
std::uint32_t SB_Chksum_All_Rev(AdapterRecord* rec, const std::uint8_t* image);
// The host-order word at byte `offset` of a loaded record.
std::uint32_t SbWord(const std::uint8_t* image, std::uint32_t offset);
void SetSbWord(std::uint8_t* image, std::uint32_t offset, std::uint32_t value);

// Boot-agent words.
std::uint32_t GetKwabHwSbZotCfg(AdapterRecord* rec, ZOT_PARAMS* params);
void EncodeKwabLegacyZotWord(AdapterRecord* rec, std::uint8_t* word, const ZOT_PARAMS* params);
void DecodeKwabLegacyZotWord(std::uint32_t word, ZOT_PARAMS* params);
std::uint32_t OddParityBits(std::uint32_t value, std::uint32_t bytes);
std::uint32_t HwSbZotParity(std::uint32_t format, const std::uint8_t* image);
