#pragma once
// The current family's advanced parameters "RoCE", "RoCECurrMTU" and "FECMode" (values and value
// lists through the native driver), and its FEC and link data for the extended statistics.

#include <cstdint>

#include "vykmapi/adapter_record.h"
#include "vykmapi/param_values.h"

// Current value texts by the readers' protocol (param_values.h); 36 for another family; after a
// failed driver call the value is "0" and the call's status is the answer.
int GetRoCECurVal(AdapterRecord* rec, char* value, std::uint32_t* len);
int GetRoCECurMtuVal(AdapterRecord* rec, char* value, std::uint32_t* len);
int GetFECCurVal(AdapterRecord* rec, char* value, std::uint32_t* len);
// FEC text 0 to 4 (cut to 8 bits): recorded, then set; 16 refused, 201 not taken by the driver.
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
// FEC mode and error counters of the port: 36 (not built yet; the words stay as they are).
std::uint32_t get_fec_data(AdapterRecord* rec, std::uint32_t* fec_mode, std::uint32_t* corrected,
                           std::uint32_t* uncorrected);
// The published link state words of the port: 36 (not built yet; the block stays as it is).
std::uint32_t get_link_data(AdapterRecord* rec, LinkDataBlock* out);
