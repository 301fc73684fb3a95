#pragma once
// The host's firmware memory: bytes of the BIOS area, and the ASF and SMBIOS information found
// in it (the system UUID, and the Alert Standard Format table that the ACPI tables name).

#include <cstddef>
#include <cstdint>

// The caller's record, little-endian, 208 bytes; its byte offsets are part of the library's
// interface. Bytes not named stay as the caller set them.
struct __attribute__((packed)) VYK_ASF_TABLES {
  std::uint8_t version;  // set by the caller: 4 to 8
  std::uint8_t reserved1[3];
  // ASF_INFO
  std::uint8_t watchdog_reset_value;
  std::uint8_t inter_poll_wait_time;
  std::uint16_t system_id;  // record byte 6 x 256 + byte 7
  std::uint32_t manufacturer_id;
  std::uint8_t reserved2[6];
  // ASF_ALRT
  std::uint8_t alert_count;  // at most 8
  std::uint8_t alert_element_length;
  // device address, command, data mask, compare value, event sensor type, event type, event
  // offset, event source type, event severity, sensor number, entity, entity instance
  std::uint8_t alerts[8][12];
  // ASF_RCTL
  std::uint8_t control_count;  // at most 8
  std::uint8_t control_element_length;
  std::uint8_t reserved3[2];
  std::uint8_t controls[8][4];  // function, device address, command, data value
  // ASF_RMCP
  std::uint8_t rmcp_capabilities[7];
  std::uint8_t boot_options_completion_code;
  std::uint8_t iana_enterprise_id[4];
  std::uint8_t special_command;
  std::uint8_t special_command_parameter[2];
  std::uint8_t boot_options[2];
  std::uint8_t oem_parameters[2];
  std::uint8_t reserved4;
  // ASF_ADDR
  std::uint8_t seeprom_address;
  std::uint8_t fixed_smbus_address_count;  // at most 14
  std::uint8_t fixed_smbus_addresses[14];
  std::uint8_t reserved5[4];
  // SMBIOS type 1
  std::uint8_t system_uuid[16];
};
static_assert(sizeof(VYK_ASF_TABLES) == 208);
static_assert(offsetof(VYK_ASF_TABLES, watchdog_reset_value) == 4);
static_assert(offsetof(VYK_ASF_TABLES, system_id) == 6);
static_assert(offsetof(VYK_ASF_TABLES, manufacturer_id) == 8);
static_assert(offsetof(VYK_ASF_TABLES, alert_count) == 18);
static_assert(offsetof(VYK_ASF_TABLES, alerts) == 20);
static_assert(offsetof(VYK_ASF_TABLES, control_count) == 116);
static_assert(offsetof(VYK_ASF_TABLES, controls) == 120);
static_assert(offsetof(VYK_ASF_TABLES, rmcp_capabilities) == 152);
static_assert(offsetof(VYK_ASF_TABLES, boot_options_completion_code) == 159);
static_assert(offsetof(VYK_ASF_TABLES, iana_enterprise_id) == 160);
static_assert(offsetof(VYK_ASF_TABLES, special_command) == 164);
static_assert(offsetof(VYK_ASF_TABLES, special_command_parameter) == 165);
static_assert(offsetof(VYK_ASF_TABLES, boot_options) == 167);
static_assert(offsetof(VYK_ASF_TABLES, oem_parameters) == 169);
static_assert(offsetof(VYK_ASF_TABLES, seeprom_address) == 172);
static_assert(offsetof(VYK_ASF_TABLES, fixed_smbus_addresses) == 174);
static_assert(offsetof(VYK_ASF_TABLES, system_uuid) == 192);

// Copies `length` bytes of physical memory from `physical_address` ("/dev/mem", mapped read-only)
// into `buffer`. Needs no initialisation. 0; 5 for a null buffer with a non-zero length; 106
// when the memory cannot be opened; 107 when it cannot be mapped.
std::uint32_t VykmapiGetBIOS(std::uint64_t physical_address, void* buffer, std::uint32_t length);

// Fills the record (version 4 to 8, else 54) from the SMBIOS and ACPI tables of the BIOS area:
// 0; 94 no usable SMBIOS table; 95 no ACPI or no ASF table; 39 not initialised.
std::uint32_t VykmapiGetSystemASFTables(VYK_ASF_TABLES* tables);
