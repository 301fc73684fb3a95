#include "cli/modes/sriov/sriov_texts.h"

#include "cli/cmd_status.h"

namespace skelder::cli {

const StatusTextTable& SriovStatusTexts() {
  static const StatusTextTable kTexts = {
      {kCmdParamError, "Failed, PF-Number not provided"},
      {kCmdInvalidParam, "Failed, Invalid parameter"},
      {kCmdNotSupported, "Failed, Feature not supported for this adapter"},
      {kCmdHostNotFound, "Failed, Host not found"},
      {kCmdTooManyStorageFunctions, "Failed, VFs not supported on storage function"},
      {kCmdTooManyPf, "Failed, VFs greater than max VFs per port"},
      {kCmdFileError, "Failed, File Error"},
      {kCmdCfgUpdateError, "Failed, Cfg Update Error"},
      {kCmdAdapterNotFound, "Failed, Adapter not found"},
      {kCmdFunctionNotFound, "Failed, Function Not Found"},
      {kCmdFeatureNotSupported, "Failed, SRIOV not supported in MF mode"},
      {kCmdRefusedBySriov, "Failed, SRIOV failed"},
      {kCmdFsgtManaged, "Failed, Feature supported using Fsgt config"},
      {kCmdReadOnly, "Failed, VF setting is read-only"},
  };
  return kTexts;
}

}  // namespace skelder::cli
