#pragma once
// The current family's NVM reads and secure-upgrade steps that the raw-access and upgrade
// entries call: reads through the driver's NVM read, writes and upgrade starts through the
// driver's upgrade commands. Results are the driver interface's statuses.

#include <cstdint>
#include <vector>

#include "vykmapi/base/adapter_record.h"

// The driver's NVM read; `flag` has no effect.
std::uint32_t secure_nvm_read(const char* name, std::uint32_t offset, std::uint32_t length, std::uint8_t* buffer,
                              std::uint32_t flag);
// The upgrade start of kind 1 or 2.
std::uint32_t secure_nvm_upgrade_begin(const char* name, std::uint32_t kind);
// The extended start: 29 for a block of another version; a bundle's size is sent raised to a
// multiple of 4.
std::uint32_t secure_nvm_upgrade_begin_ex(const char* name, SecureUpgradeRequest request);
// Upgrade data at `offset` with the write command (0x20000; any other value is sent as 0).
std::uint32_t secure_nvm_write_data(const char* name, std::uint32_t command, std::uint32_t offset,
                                    const std::uint8_t* data, std::uint32_t length);
// Upgrade data at `offset` with the write command 0x20000.
std::uint32_t secure_nvm_write_data_internal(const char* name, std::uint32_t offset, const std::uint8_t* data,
                                             std::uint32_t length);
// External PHY firmware data with the PHY write command (0x2A0000; any other value is sent as 0).
std::uint32_t secure_nvm_write_data_phy(const char* name, std::uint32_t command, std::uint32_t offset,
                                        const std::uint8_t* data, std::uint32_t length);
// External PHY firmware: the write, then the management firmware's upgrade state decides: 0
// success, the poll's status when it failed, 1 when the upgrade did not succeed.
std::uint32_t secure_nvm_write_data_internal_phy(std::uint32_t offset, const std::uint8_t* data, std::uint32_t length,
                                                 AdapterRecord rec);

// One row of the image table: the image's name, the option text callers name it by, its type.
struct ImageTableRow {
  char name[32];
  char option[32];
  std::uint32_t type;
};
static_assert(sizeof(ImageTableRow) == 68);
extern const ImageTableRow vykmapi_image_table_jvd[47];

// Stores the image of `type` as nvm_store_cfg does (0, or 1 for a failed step). The data that
// completes an image upgrade begun through this layer (this routine's, or a caller's begin of kind 2
// with its header) is a store of a device change (core/device_change.h): the image of its type,
// of kNvmImageFamily.
std::uint32_t nvm_store_image(const char* name, std::uint32_t type, const std::uint8_t* data, std::uint32_t length);
inline constexpr const char* kNvmImageFamily = "nvm";
inline constexpr std::uint32_t kIscsiBootImageType = 29;
inline constexpr std::uint32_t kFcoeBootImageType = 31;
// Whether a stored image is what the firmware keeps of `given`: padded with zeros to whole words,
// a storage boot block (types 29 and 31) followed by the CRC-32 of it, little-endian.
bool nvm_image_holds(std::uint32_t type, const std::vector<std::uint8_t>& stored, const std::vector<std::uint8_t>& given);
// What to send to have `stored` stored again: a storage boot block without its CRC word.
std::vector<std::uint8_t> nvm_image_upload_form(std::uint32_t type, const std::vector<std::uint8_t>& stored);

// Stores a configuration image by its option text ("-cfg", "-def_cfg", "-iscsi_cfg",
// "-fcoe_cfg", ...; exact and case-sensitive): upgrade start (kind 2), the 32-byte image header
// {0x669955AA, 3, type, 0, 0, 0, length raised to a multiple of 4, 0}, then the data, both at
// offset 0. 0, or 1 for an unknown option or any failed step.
std::uint32_t nvm_store_cfg(const char* name, const char* option, const std::uint8_t* data, std::uint32_t length);
