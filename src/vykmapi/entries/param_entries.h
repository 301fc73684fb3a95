#pragma once
// The pieces of the advanced-parameter entries (vykmapi.h): the information text of one
// parameter and its value lists, by the entries' length protocol.

#include <cstdint>

#include "vykmapi/base/adapter_record.h"
#include "vykmapi/entries/param_catalogue.h"
#include "vykmapi/vykmapi.h"

std::uint32_t GetNicParamInfo(AdapterRecord* rec, const NIC_PARAM_DESC* desc, char* pParamInfo,
                              std::uint32_t* pParamInfoLen, char* pParamEnum, std::uint32_t* pParamEnumLen);
std::uint32_t GetNicParamEnumInfo(const NIC_PARAM_ENUM* table, char* pParamEnum, std::uint32_t* pParamEnumLen);
std::uint32_t GetNicParamEnumInfoFromEthtool(AdapterRecord* rec, const NIC_PARAM_DESC* desc, char* pParamEnum,
                                             std::uint32_t* pParamEnumLen);
std::uint32_t GetSpeedDuplexEnumFromEthtool(AdapterRecord* rec, char* pParamEnum, std::uint32_t* pParamEnumLen);
std::uint32_t GetFlowControlEnumFromEthtool(AdapterRecord* rec, char* pParamEnum, std::uint32_t* pParamEnumLen);
