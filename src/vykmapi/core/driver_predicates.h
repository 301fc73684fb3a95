#pragma once
// Tests of an adapter record's driver that the entries and chip layers share.

#include "vykmapi/base/adapter_record.h"

// 1 when the native driver kind is 3 or 4, or the driver is exactly "pwf2" or "pwf2x".
int IsSupportedDriver(const AdapterRecord* rec);
// Drivers that answer the ethtool requests: "ruvd" above 3.36, "pwf2", "pwf2x", the native kinds.
int IsEthtoolDriver(const AdapterRecord* rec);
// Every driver but "ruvd" of version text exactly "0.97".
int CanUseEthtoolGlink(const AdapterRecord* rec);
// "gallnic" of version 7.4.12 or later.
int IsGallnicVersionAtLeast7412(const AdapterRecord* rec);
int IsCopperMedia(const AdapterRecord* rec);
// The legacy gallnic driver (compared ignoring case).
bool IsGallnicDriver(const AdapterRecord* rec);
