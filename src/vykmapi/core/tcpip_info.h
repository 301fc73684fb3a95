#pragma once
// The interface's IP settings as the host sees them (socket requests on the interface), and the
// interrupt listing.

#include "vykmapi/base/adapter_record.h"

// The interface's DHCP flag, IPv4 address and mask, IPv6 addresses and gateway; 1 when every
// query succeeded.
int ReadTcpipInfoNET(AdapterRecord* rec);

// The whole of "/proc/interrupts" as a new text the caller frees; 1, or 0 on failure.
int GetMsiInfo(char** text);
