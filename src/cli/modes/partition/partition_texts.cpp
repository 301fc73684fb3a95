/*
 * Holds two separate tables from command status to message, one for each partitioning mode. Each
 * accessor builds its table on the first call and afterwards returns a reference to that same
 * object, so callers share it and copy nothing. The statuses the partition checks fail with have a
 * row in both tables.
 */
#include "cli/modes/partition/partition_texts.h"

#include "cli/cmd_status.h"

namespace skelder::cli {

// kCmdSuccess has no row here or in the other table, so these texts serve failures only.
const StatusTextTable& NParCfgStatusTexts() {
  // A function-local static is initialised once, even when threads make the first call together.
  static const StatusTextTable kTexts = {
      {kCmdParamError, "Failed, Parameter Error"},
      {kCmdInvalidParam, "Failed, Invalid Parameter"},
      {kCmdNotSupported, "Failed, Invalid function number in non EP mode"},
      {kCmdHostNotFound, "Failed, Host Not Found"},
      {kCmdTooManyStorageFunctions, "Failed, Too many Storage Functions Per Function/Port"},
      {kCmdTooManyPf, "Failed, Too Many PF Per Port"},
      {kCmdBandwidthError, "Failed, Bandwidth Error"},
      {kCmdFileError, "Failed, File Error"},
      {kCmdCfgUpdateError, "Failed, Cfg Update Error"},
      {kCmdAdapterNotFound, "Failed, Adapter Not Found"},
      {kCmdFeatureNotSupported, "Failed, Feature Not Supported"},
      {kCmdExclusivityBroken, "Failed, Only One Storage function per port"},
      {kCmdTooManyRdmaProtocols, "Failed, Only One RDMA protocol per function"},
      {kCmdFsgtManaged, "Failed, Feature supported using Fsgt config"},
      {kCmdTkmoNotSupported, "Failed, Feature Not Supported in Tkmo Mode"},
      {kCmdReadOnly, "Failed, Read-Only field for this port"},
      {kCmdProtocolNotSupported, "Failed, Protocol not supported in this mode"},
      {kCmdValueTooLarge, "Failed, Relative Bandwidth greater than max allowed"},
      {kCmdRdmaWithoutEthernet, "Failed, RDMA not supported when Ethernet is disabled in Tkmo mode"},
  };
  return kTexts;
}

// The same status can read differently here: kCmdParamError is "Parameter not supported", against
// "Parameter Error" for nparCfg. The sets of rows differ too: kCmdReadError and
// kCmdFirmwareNotSupported appear only here, kCmdNotSupported and kCmdFileError only there. A
// status newly returned by both modes therefore needs a row in each table.
const StatusTextTable& ModeStatusTexts() {
  static const StatusTextTable kTexts = {
      {kCmdParamError, "Failed, Parameter not supported"},
      {kCmdInvalidParam, "Failed, Invalid parameter"},
      {kCmdReadError, "Failed, Cfg Read Error"},
      {kCmdHostNotFound, "Failed, Host not found"},
      {kCmdTooManyStorageFunctions, "Failed, Too many Storage Functions Per Function/Port"},
      {kCmdTooManyPf, "Failed, Too Many PF Per Port"},
      {kCmdBandwidthError, "Failed, Bandwidth Error"},
      {kCmdCfgUpdateError, "Failed, Cfg Update Error"},
      {kCmdAdapterNotFound, "Failed, Adapter not found"},
      {kCmdFeatureNotSupported, "Failed, Feature not supported"},
      {kCmdFsgtManaged, "Failed, Feature supported using Fsgt config"},
      {kCmdFirmwareNotSupported, "Failed, Feature not supported by current Firmware"},
      {kCmdValueTooLarge, "Failed, Relative Bandwidth greater than max allowed"},
  };
  return kTexts;
}

}  // namespace skelder::cli
