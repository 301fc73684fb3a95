#pragma once
// The current values of the advanced NIC parameters: a reader per key that gives the device's
// value as decimal text and records it in the adapter's advParam file, and a setter per key that
// checks a new value text, records it and applies it.
//
// Readers answer 0 with the value, -2 when the caller's buffer is too short (the value is
// recorded and *len tells the length needed), -1 when the device cannot be read. Setters answer
// 0 applied, 16 refused or not recorded, 201 recorded but not applied (the start-up restore
// applies it again), -1 or a native status where a key says so.

#include <cstdint>

#include "vykmapi/base/adapter_record.h"
#include "vykmapi/base/byte_text.h"  // CopyValueText, the readers' last step
#include "vykmapi/core/dcb_nvram_cfg.h"

// Dispatch on the exact key; -1 for a key without a reader or setter.
int GetCurrentVal(AdapterRecord* rec, const char* key, char* value, std::uint32_t* len);
int SetCurrentVal(AdapterRecord* rec, const char* key, const char* new_value);

int EthtoolGetFlowControlCurVal(AdapterRecord* rec, char* value, std::uint32_t* len);
int EthtoolGetReceiveBufferCurVal(AdapterRecord* rec, char* value, std::uint32_t* len);
int EthtoolGetTransmitBufferCurVal(AdapterRecord* rec, char* value, std::uint32_t* len);
int EthtoolGetSpeedDuplexCurVal(AdapterRecord* rec, char* value, std::uint32_t* len);
int EthtoolGetWOLMagicCurVal(AdapterRecord* rec, char* value, std::uint32_t* len);
int IfcfgGetMtuCurVal(AdapterRecord* rec, char* value, std::uint32_t* len);
int EthtoolGetIntModerationCurVal(AdapterRecord* rec, char* value, std::uint32_t* len);
int EthtoolGetChecksumOffloadCurVal(AdapterRecord* rec, char* value, std::uint32_t* len);
int EthtoolGetTcpSegOffloadCurVal(AdapterRecord* rec, char* value, std::uint32_t* len);
int GetNvmDcbxCfgCurVal(AdapterRecord* rec, char* value, std::uint32_t* len);

int EthtoolSetFlowControlCurVal(AdapterRecord* rec, const char* new_value);
int EthtoolSetSpeedDuplexCurVal(AdapterRecord* rec, const char* new_value);
int EthtoolSetRingBufferRxCurVal(AdapterRecord* rec, const char* new_value);
int EthtoolSetRingBufferTxCurVal(AdapterRecord* rec, const char* new_value);
int EthtoolSetWOLMagicCurVal(AdapterRecord* rec, const char* new_value);
int IfcfgSetMtuCurVal(AdapterRecord* rec, const char* new_value);
int EthtoolSetIntModerationCurVal(AdapterRecord* rec, const char* new_value);
int EthtoolSetChecksumOffloadCurVal(AdapterRecord* rec, const char* new_value);
int EthtoolSetTcpSegOffloadCurVal(AdapterRecord* rec, const char* new_value);
int SetNvmDcbxCfgCurVal(AdapterRecord* rec, const char* new_value);

// The SpeedDuplex code of the record's link speed ("6" for a speed without one), cut to `size`.
void fix_npar_speed(const AdapterRecord* rec, char* value, std::uint32_t size);
