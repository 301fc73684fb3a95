#pragma once
// The legacy gigabit chips' bond variants, which only a chip register tells apart: the tests
// read it through the register access (ruvo_chips.h holds the tests on the record alone).

#include "vykmapi/base/adapter_record.h"

// Kwaq whose misc config register 0x6804 names the Kwak bond (a register read; 0 when it fails).
int IsKwak(AdapterRecord* rec);
int IsKwakClass(AdapterRecord* rec);
int IsRuvoPageSizeChip(AdapterRecord* rec);

// Reads the bond variant into `bond_id` and corrects chip_rev_id (supported driver, nic_type 2).
void HandleChipBondId(AdapterRecord* rec);
