#pragma once
// The decoder's tables: the index tables of the two module families and the code tables that
// name their values. Each code table ends with its kSfpCodeEnd row, each index table with its
// kSfpEndOffset row.

#include "cli/modes/dmi/sfp_decoder.h"

namespace skelder::cli::sfp {

// Index tables: SFF-8472 pages A0h and A2h; SFF-8636 upper page 00h.
extern const SFP_INDEX_FIELD SfpIndexTable[];
extern const SFP_INDEX_FIELD QsfpIndexTable[];

// Value tables (looked up by exact byte value).
extern const SFP_DATA_CODE IdentifierTable[];
extern const SFP_DATA_CODE SfpExtIdentifierTable[];
extern const SFP_DATA_CODE ConnectorTable[];
extern const SFP_DATA_CODE SfpEncodingTable[];
extern const SFP_DATA_CODE QsfpEncodingTable[];
extern const SFP_DATA_CODE Sff8472ComplianceTable[];
extern const SFP_DATA_CODE ExtSpeedTable[];
extern const SFP_DATA_CODE ExtComplianceTable[];
extern const SFP_DATA_CODE QsfpExtIdentifierTable[];

// Bit and flag tables (Value is a mask).
extern const SFP_DATA_CODE FcLinkLengthTable[];
extern const SFP_DATA_CODE FcTransmitterTechTable[];
extern const SFP_DATA_CODE FcTransmissionMediaTable[];
extern const SFP_DATA_CODE FcSpeedTable[];
extern const SFP_DATA_CODE QsfpSpeedTable[];
extern const SFP_DATA_CODE SfpSpeedTable[];
extern const SFP_DATA_CODE SfpTypeTable[];
extern const SFP_DATA_CODE SfpOptionsTable[];
extern const SFP_DATA_CODE SfpDiagMonitoringTable[];
extern const SFP_DATA_CODE SfpEnhancedOptionsTable[];
extern const SFP_DATA_CODE SfpStatusControlTable[];
extern const SFP_DATA_CODE SfpAlarmFlags1Table[];
extern const SFP_DATA_CODE SfpAlarmFlags2Table[];
extern const SFP_DATA_CODE SfpWarningFlags1Table[];
extern const SFP_DATA_CODE SfpWarningFlags2Table[];
extern const SFP_DATA_CODE QsfpOptions1Table[];
extern const SFP_DATA_CODE QsfpOptions2Table[];
extern const SFP_DATA_CODE QsfpOptions3Table[];
extern const SFP_DATA_CODE QsfpDiagMonitoringTable[];
extern const SFP_DATA_CODE QsfpEnhancedOptionsTable[];

}  // namespace skelder::cli::sfp
