#pragma once
// Current-family boards by their four PCI ids: which offer the partition capabilities that
// depend on the board. 1 for a current-family record whose ids are one of the rows, else 0.

#include "vykmapi/base/adapter_record.h"

// Four-port Lka boards (product::kQuadPortSkuBoards).
int IsQuadPortSku(const AdapterRecord* rec);
// Wkb boards that offer iWARP (product::kWkbIwarpSkuBoards).
int IsWkbIwarpSku(const AdapterRecord* rec);
// Boards that may run the Tkmo partition mode (the data set's TkmoBoardTable).
int IsTkmoSku(const AdapterRecord* rec);
