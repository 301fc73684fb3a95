// The readers and setters of the advanced parameters by key.

#include <cstring>

#include "vykmapi/current/link_fec_roce.h"
#include "vykmapi/entries/param_values.h"

namespace {

struct ReaderRow {
  const char* key;
  int (*read)(AdapterRecord*, char*, std::uint32_t*);
};
constexpr ReaderRow kReaders[] = {
    {"FlowControl", EthtoolGetFlowControlCurVal},
    {"ReceiveBuffer", EthtoolGetReceiveBufferCurVal},
    {"TransmitBuffer", EthtoolGetTransmitBufferCurVal},
    {"SpeedDuplex", EthtoolGetSpeedDuplexCurVal},
    {"WakeUpCapability", EthtoolGetWOLMagicCurVal},
    {"JumboPacket", IfcfgGetMtuCurVal},
    {"InterruptModeration", EthtoolGetIntModerationCurVal},
    {"ChecksumOffload", EthtoolGetChecksumOffloadCurVal},
    {"TcpSegOffload", EthtoolGetTcpSegOffloadCurVal},
    {"NvmDcbxCFg", GetNvmDcbxCfgCurVal},
    {"RoCE", GetRoCECurVal},
    {"RoCECurrMTU", GetRoCECurMtuVal},
    {"FECMode", GetFECCurVal},
};

struct SetterRow {
  const char* key;
  int (*set)(AdapterRecord*, const char*);
};
constexpr SetterRow kSetters[] = {
    {"FlowControl", EthtoolSetFlowControlCurVal},
    {"SpeedDuplex", EthtoolSetSpeedDuplexCurVal},
    {"ReceiveBuffer", EthtoolSetRingBufferRxCurVal},
    {"TransmitBuffer", EthtoolSetRingBufferTxCurVal},
    {"WakeUpCapability", EthtoolSetWOLMagicCurVal},
    {"JumboPacket", IfcfgSetMtuCurVal},
    {"InterruptModeration", EthtoolSetIntModerationCurVal},
    {"ChecksumOffload", EthtoolSetChecksumOffloadCurVal},
    {"TcpSegOffload", EthtoolSetTcpSegOffloadCurVal},
    {"NvmDcbxCFg", SetNvmDcbxCfgCurVal},
    {"FECMode", SetFECModeCurVal},
};

}  // namespace

int GetCurrentVal(AdapterRecord* rec, const char* key, char* value, std::uint32_t* len) {
  if (key == nullptr) return -1;
  for (const ReaderRow& row : kReaders) {
    if (std::strcmp(row.key, key) == 0) return row.read(rec, value, len);
  }
  return -1;
}

int SetCurrentVal(AdapterRecord* rec, const char* key, const char* new_value) {
  if (key == nullptr || new_value == nullptr) return -1;
  for (const SetterRow& row : kSetters) {
    if (std::strcmp(row.key, key) == 0) return row.set(rec, new_value);
  }
  return -1;
}
