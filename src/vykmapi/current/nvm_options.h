#pragma once
// Current-family NVM configuration options by option id, two ways: through the driver (commands
// 35 to 37, option by option in 32-bit words, names beginning vyk_lkp_) or in the NVM_CFG1
// image that the library reads, edits and stores back (names beginning vyk_legacy_; nine option
// ids of the port areas). Results are library statuses.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "vykmapi/base/adapter_record.h"
#include "vykmapi/vykmapi.h"

// Flags of a driver option request.
inline constexpr std::uint16_t kOptionFirst = 0x02;
inline constexpr std::uint16_t kOptionCommit = 0x04;
inline constexpr std::uint16_t kOptionLast = 0x08;
inline constexpr std::uint16_t kOptionEntity = 0x10;
inline constexpr std::uint32_t kOptionValueSize = sizeof NvmCfgOption::data;  // 128

// Driver path. Lists: every entry in order; the first failure ends the walk.
std::uint32_t vyk_lkp_get_nvm_cfg_option_length_list(AdapterRecord* rec, std::uint32_t count,
                                                     NvmCfgOptionLength* list);
// Lengths first, then the values (flags 0x12 for the first, 0x10 for the others), then the
// closing read of option 9 (flags 0x08); a failed value read still sends the closing read and is
// answered. A length above the 128-byte value field is refused with 5.
std::uint32_t vyk_lkp_get_nvm_cfg_list(AdapterRecord* rec, std::uint32_t count, NvmCfgOption* list);
// Flags 0x12 for the first entry, 0x10 for the others, 0x1C for the last of several, 0x1E for the
// only one. A size above 128 is refused with 5 before anything is sent. The list is one store of a
// device change (core/device_change.h), of kLkpOptionsFamily: its target the options' ids,
// entities and sizes, its content their values one after the other.
std::uint32_t vyk_lkp_set_nvm_cfg_list(AdapterRecord* rec, std::uint32_t count, NvmCfgOption* list);
inline constexpr const char* kLkpOptionsFamily = "lkp";
// The first word (byte offset 0) an option write gives an option at an entity.
struct NvmOptionWord {
  std::uint16_t option;
  std::uint8_t entity;
  std::uint32_t value;
};
// Writes of option words that `send` makes through the driver, as the caller always made them
// (its flags, its logs, its answer), as one store of a device change (core/device_change.h) of
// kLkpOptionWordsFamily: its target the options' ids and entities, its content each option's
// width (the bytes of its first word that it holds, at most four) and first word, the width
// taken as it reads, so that a value wider than its option is held as the option keeps it.
std::uint32_t vyk_lkp_store_option_words(AdapterRecord* rec, std::span<const NvmOptionWord> words,
                                         const std::function<std::uint32_t()>& send);
// One option word written alone with `flags` (option word write, offset 0), as such a store.
std::uint32_t vyk_lkp_store_option_word(AdapterRecord* rec, const NvmOptionWord& word, std::uint16_t flags);
inline constexpr const char* kLkpOptionWordsFamily = "lkpword";
// The bytes an option word's content takes in such a store: its width, then the word.
inline constexpr std::size_t kOptionWordContentSize = 5;
// One option word by word (byte offset 4k); 0x02 only with the first word.
std::uint32_t vyk_lkp_get_nvm_cfg_option(AdapterRecord* rec, std::uint16_t option, std::uint16_t flags,
                                         std::uint8_t entity, std::uint8_t* value, std::uint32_t length);
// One option word by word: 0x02 only with the first word; 0x04 and 0x08 only with the last,
// where `last` adds both.
std::uint32_t vyk_lkp_set_nvm_cfg_option(AdapterRecord* rec, std::uint16_t option, std::uint16_t flags,
                                         std::uint8_t entity, const std::uint8_t* value, std::uint32_t length,
                                         std::uint32_t last);
// The default-restore request; a driver answer of 3 becomes 200.
std::uint32_t vyk_lkp_restore_nvm_cfg_default(AdapterRecord* rec);

// Image path. The entity is the port (0 to 3; a higher one is refused with 5) of a port's option;
// the port mode (38) is the adapter's, whatever the entity. An option id the path does not know
// gets size 0.
std::uint32_t vyk_legacy_get_nvm_cfg_length_list(AdapterRecord* rec, std::uint32_t count, NvmCfgOptionLength* list);
std::uint32_t vyk_legacy_get_nvm_cfg_list(AdapterRecord* rec, std::uint32_t count, NvmCfgOption* list);
// Edits the image and stores it whole ("-cfg"), also for an empty list. Id 27 is read only. A
// value wider than its field is refused with 5 before anything is stored.
std::uint32_t vyk_legacy_set_nvm_cfg_list(AdapterRecord* rec, std::uint32_t count, NvmCfgOption* list);
