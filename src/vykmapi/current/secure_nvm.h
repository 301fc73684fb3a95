#pragma once
// The current family's NVM reads and secure-upgrade steps that the raw-access and upgrade
// entries call: reads through the driver's NVM read, writes and upgrade starts through the
// driver's upgrade commands. Results are the driver interface's statuses.

#include <cstdint>

#include "vykmapi/adapter_record.h"

// The driver's NVM read; `flag` has no effect.
std::uint32_t secure_nvm_read(const char* name, std::uint32_t offset, std::uint32_t length, std::uint8_t* buffer,
                              std::uint32_t flag);
// The upgrade start of kind 1 or 2.
std::uint32_t secure_nvm_upgrade_begin(const char* name, std::uint32_t kind);
// The extended start: 29 for a block of another version; a bundle's size is sent raised to a
// multiple of 4.
std::uint32_t secure_nvm_upgrade_begin_ex(const char* name, SecureUpgradeRequest request);
// Upgrade data at `offset`.
std::uint32_t secure_nvm_write_data_internal(const char* name, std::uint32_t offset, const std::uint8_t* data,
                                             std::uint32_t length);
// External PHY firmware with the upgrade state poll: 36 for now (the poll is not written).
std::uint32_t secure_nvm_write_data_internal_phy(std::uint32_t offset, const std::uint8_t* data, std::uint32_t length,
                                                 AdapterRecord rec);
