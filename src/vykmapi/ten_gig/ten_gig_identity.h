#pragma once
// The 10G family's identification from the chip itself: its generation (Jva, Jvah, Jvb, Jvc)
// from the chip number, where a function sits (path, physical function, port, two or four
// ports) from the chip registers, and the firmware's multi-function configuration in the shared
// memory (one 32-bit register read per word at the path's shared-memory base).
//
// Predicates answer 1 or 0 and are 0 for a record whose nic_type is not 5. Every 10G routine
// runs IdentifyTzraPort on its record copy before it computes NVRAM or shared-memory offsets.

#include <cstdint>

#include "vykmapi/base/adapter_record.h"

int IsJva(const AdapterRecord* rec);
int IsJvah(const AdapterRecord* rec);
int IsJvax(const AdapterRecord* rec);  // Jva or Jvah: the generations with one path
int IsJvb(const AdapterRecord* rec);
int IsJvc(const AdapterRecord* rec);
// The second external PHY's type (bits 8-15 of ext_phy2_config) is neither 0x00 nor 0xFF.
int HasTzraExtPhy2(const AdapterRecord* rec);
// A port whose link speed can be configured: Jvc with bit 25 of port_hw_cfg_word, or an
// external PHY of type 0x900, 0xA00 or 0xF00.
int IsTzraSpeedCfgPort(const AdapterRecord* rec);

std::uint32_t DEVTzra_get_func_num(const AdapterRecord* rec);
// 0 on one-path chips, else function_no & 1.
std::uint32_t DEVTzra_get_path_num(const AdapterRecord* rec);
// 0 with *is4 set; -1 when a register cannot be read (*is4 left as it was).
int DEVTzra_is_4port(AdapterRecord* rec, std::uint32_t* is4);
// The index (0 or 1) of the function's port block within its path's shared memory; 0, or the
// failure of DEVTzra_is_4port.
int DEVTzra_get_port_num(AdapterRecord* rec, std::uint32_t* port);

// Fills pf_id, path_id, uMaxPhyPorts, function_id (the port on the adapter), port_hw_cfg_word,
// ext_phy_config, ext_phy2_config and bit 12 of supported_flag (an external PHY): 0, or 98 at
// the first register that cannot be read (the fields written before it keep their new values).
// The shared-memory base it read goes to *shmem_base when asked for (a caller reading from it in
// the same routine does not read it again).
std::uint32_t IdentifyTzraPort(AdapterRecord* rec, std::uint32_t* shmem_base = nullptr);
// The same for the link-status reader, which calls it outside any kept-reads or live-reads scope:
// with the log off, within one host scan and snapshot generation, what it read of the function
// (its steady registers, four-port flag and port block, all answered without a driver request)
// is taken from the record's tzra_port; the port swap strap word is read live every time, and the
// port block read again when it answers otherwise. Same fields, statuses and live reads.
std::uint32_t IdentifyTzraPortForLinkStatus(AdapterRecord* rec, std::uint32_t* shmem_base);

// The PCI Express link words from the chip (the speed, a lane count of 1 to 16 as its width
// code, another count leaving the width), then IdentifyTzraPort and the port's flag bits 6-8 of
// supported_flag from its shared-memory word, bits 4, 5 and 9 cleared: 0, 98 when a register
// cannot be read (ten_gig_shmem.cpp).
std::uint32_t ReadVaxbVbdDrvInfo(AdapterRecord* rec);

// The second shared-memory region of the record's path into *base (0 first): 0; 36 before Jvb;
// 98 when the register cannot be read.
std::uint32_t GetShmemBase2(AdapterRecord* rec, std::uint32_t* base);

// The firmware's multi-function configuration of one function, as read from the shared memory.
struct TzraMfEntry {
  std::uint32_t shmem_base = 0;
  std::uint32_t shared_feature = 0;  // bits 8-10 (mask 0x700) the mode
  std::uint32_t table = 0;           // M, the multi-function configuration table
  bool niv_support = false;          // the second region carries the NIV support field
  // The function entry: config (bit 0 hidden), mac_upper, mac_lower, the outer VLAN tag, two more.
  std::uint32_t entry[6] = {};
  // Every read of the second region, the base, the shared feature word and the entry succeeded.
  bool all_read = false;
};
inline constexpr std::uint32_t kTzraMfModeMask = 0x700;
// The shared feature word's offset from the shared-memory base.
inline constexpr std::uint32_t kTzraSharedFeature = 0x354;

// Reads the second region (not on one-path chips), the base, the shared feature word, the
// table's place and the function entry of rec->function_no; true when the base and the whole
// entry were read (a missing second region or shared feature word is no failure). A caller that
// read the base itself in the same routine passes it (`known_base`): it is not read again.
bool ReadTzraMfEntry(AdapterRecord* rec, TzraMfEntry* mf, const std::uint32_t* known_base = nullptr);

// The sixth word of the function's entry into *out; *out is left alone when a read fails.
void get_mf_mode(AdapterRecord* rec, std::uint32_t* out);
