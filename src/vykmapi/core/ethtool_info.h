#pragma once
// A record's driver data from the ethtool requests on its driver node, or from the native
// layer when it has no node.

#include "vykmapi/base/adapter_record.h"

// The record's driver data from its node (four ethtool requests) or, without a node, from the
// native layer. 0 when nothing could be read.
int GetInfoFromEthtool(AdapterRecord* rec);
// The driver information request; negative on failure, 0 on success.
int EthtoolGetDrvInfo(AdapterRecord* rec);
