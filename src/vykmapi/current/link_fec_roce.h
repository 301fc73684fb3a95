#pragma once
// The current family's advanced parameters "RoCE", "RoCECurrMTU" and "FECMode" (values and value
// lists through the native driver), and its FEC and link data for the extended statistics.

#include <cstdint>

#include "vykmapi/base/adapter_record.h"

// Current value texts by the readers' protocol (entries/param_values.h); 36 for another family; after a
// failed driver call the value is "0" and the call's status is the answer.
int GetRoCECurVal(AdapterRecord* rec, char* value, std::uint32_t* len);
int GetRoCECurMtuVal(AdapterRecord* rec, char* value, std::uint32_t* len);
int GetFECCurVal(AdapterRecord* rec, char* value, std::uint32_t* len);
// FEC text 0 to 4: recorded, then set; 16 refused (any other number), the driver's status when it
// does not take the mode.
int SetFECModeCurVal(AdapterRecord* rec, const char* new_value);

// Value lists: the pair of value text and display text, each terminated, and one more zero;
// *len the length needed (a null list asks only that). 0, 3 when the list is short, 8 when the
// driver cannot be asked.
std::uint32_t GetRoCeStatusEnumFromSysfs(AdapterRecord* rec, char* list, std::uint32_t* len);
std::uint32_t GetRoCEMtuEnumFromSysfs(AdapterRecord* rec, char* list, std::uint32_t* len);

// The link-data block of the extended statistics: 23 slots.
struct LinkDataBlock {
  std::uint64_t slot[23];
};
// FEC mode (bit 27 FireCode, bit 28 Reed-Solomon, else 0) and the port's error counters: Lkp sums
// its four registers of each kind, Lka reads the mode's pair (0 for mode 0), Wkb leaves them.
std::uint32_t get_fec_data(AdapterRecord* rec, std::uint32_t* fec_mode, std::uint32_t* corrected,
                           std::uint32_t* uncorrected);
// The port's published link state into the block's slots (0, 1, 3 to 7, 9 to 11, 16 to 19, and
// 22 on Lkp); the others stay as the caller set them, and so does slot 0 when the NVM's port
// mode cannot be read.
std::uint32_t get_link_data(AdapterRecord* rec, LinkDataBlock* out);
// The port's master lane from NVM_CFG1 (`nvm_cfg1`, 4,240 bytes): Wkb's first lane map (1 beyond
// port 3); the others' lane-to-port map, the last matching lane (no match leaves *lane). Always 0.
std::uint32_t get_master_lane_for_port(const AdapterRecord* rec, std::uint32_t port, std::uint32_t* lane,
                                       const std::uint8_t* nvm_cfg1);
