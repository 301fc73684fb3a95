#pragma once
// Board predicates of the 10G family that the partitioning code asks (1 or 0; 0 for a record of
// another family). The board tables are product data (platform/product_data.h).

#include "vykmapi/base/adapter_record.h"

// An OEM board that offers NIC partitioning 1.5 and not 1.0.
int IsNpar15Board(const AdapterRecord* rec);
// Such a board whose row keeps the multi-function mode code 0 when set to single function.
int IsNpar15FlagBoard(const AdapterRecord* rec);
// An OEM board that takes the partitions' address assignment.
int IsNicPartMacBoard(const AdapterRecord* rec);
// A port with an SFP cage: the serdes interface SFI (bits 24-27 of port_hw_cfg_word 2), or an
// external PHY of a type from 0x900 to 0xAFF or 0xF00.
int DevHasSfpInterface(const AdapterRecord* rec);
