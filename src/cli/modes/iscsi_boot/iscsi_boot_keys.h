#pragma once
// The staged file of the iscsibootcfg mode: its 37 keys over the block in the order the file is
// read back, with the converters of their values, and what the editors share with it.
//
// Values: switches "Enabled"/"Disabled"; the boot-to-target word "OneTimeDisabled" (bit 9),
// "Enabled" (bit 3) or "Disabled"; "IPv6"/"IPv4" for flags bit 8 (read back: "IPv6" in any case
// sets it, any other text clears it); numbers in decimal (read back: their low 8 or 16 bits);
// addresses in one form for the whole file, four decimal numbers joined by "." or sixteen
// hexadecimal pairs joined by ":"; the MAC address as six pairs; texts up to their capacity.

#include <cstdint>
#include <string>

#include "cli/modes/iscsi_boot/iscsi_boot_block.h"
#include "cli/modes/kit/staging.h"
#include "cli/modes/kit/text_converters.h"

namespace skelder::cli::ten_gig_iscsi_boot {

using Block = objects::DvTenGigIscsiBootBlock;

inline constexpr const char* kOwner = "PhysicalPortISCSIBootCfgCmdsProcessor";
inline constexpr const char* kStagedPrefix = "ISCSIBootCfg";
inline constexpr const char* kIpVersionKey = "IPVersion";

// The form of every address in a file or an answer.
enum class AddressForm : std::uint8_t { kIpv4, kIpv6 };
// The form a block writes (its flags bit 8).
AddressForm FormOf(const Block& block);
// The form a staged file is read in: IPv6 when its IPVersion value is "IPv6" in any case; IPv4
// when it is another or the file has none.
AddressForm StagedForm(const kit::StagedLines& lines);

// The keys in read order, with the addresses in `form`.
const kit::KeyTable<Block>& Keys(AddressForm form);

// A target key, "BootTarget_<n>_<field>".
std::string TargetKey(std::uint32_t n, const char* field);

// The converter of a key of the table (typed words of an option that stages the key as the
// file keeps it); null for a key the table lacks.
const kit::ValueConverter* KeyConverter(AddressForm form, const std::string& key);

}  // namespace skelder::cli::ten_gig_iscsi_boot
