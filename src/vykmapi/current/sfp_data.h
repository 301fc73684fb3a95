#pragma once
// A current-family port's transceiver module: the pages the driver reads at two-wire addresses
// A0h (identification) and A2h (digital diagnostics, when A0h byte 92 bit 6 says the module has
// them), and the module's status lines. The callers decode the bytes.

#include <cstdint>

#include "vykmapi/base/adapter_record.h"
#include "vykmapi/vykmapi.h"

// The pages of the port of the record's function (function mod port count) into a record of
// version 1 or 2: 3 for a null record, 54 for another version, else the identification's or
// the page read's status (A0h stays when A2h fails).
std::uint32_t JVD_SFP_Decode_Cmd_internal(AdapterRecord* rec, DECODED_SFP_DATA* data);
// By version: 1 the pages; 2 the pages and the module status (all ones when the pages could not
// be read; a failed status query leaves 0xFF in its byte and is no failure); others 54.
std::uint32_t JVD_SFP_Decode_Cmd(AdapterRecord* rec, DECODED_SFP_DATA* data);

// A page as the driver gives it (three characters a byte, "%2hhx " each, in a 1,024-byte text)
// into 256 bytes; a byte whose characters are no hexadecimal number reads 0.
void SfpPageFromText(const char* text, std::uint32_t text_size, std::uint8_t page[256]);
