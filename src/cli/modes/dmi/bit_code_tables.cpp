// Code tables whose Value is a bit mask: Fibre Channel bits, the Ethernet speed and type bits of
// the media block, and the flag lists of the option, diagnostics, status and alarm bytes. Flag
// lists are shown in the order of their rows. Every end row's text is one space.
#include "cli/modes/dmi/sfp_tables.h"

namespace skelder::cli::sfp {

// Byte 7 of an SFP and byte 135 of a QSFP module both use this table, so a change to a row alters
// the listing of both families. Masks 0x04 and 0x08 have no row.
const SFP_DATA_CODE FcLinkLengthTable[] = {
    {0x01, "Electrical-InterEnclosure (EL)"},
    {0x02, "Longwave Laser (LS)"},
    {0x10, "Long Distance (L)"},
    {0x20, "Intermediate Distance (I)"},
    {0x40, "Short Distance (S)"},
    {0x80, "Very Long Distance (V)"},
    {kSfpCodeEnd, " "},
};

// Shared by SFP byte 8 and QSFP byte 136. The 0x01 row has the same blank text as the end row, so
// that bit has no name to show.
const SFP_DATA_CODE FcTransmitterTechTable[] = {
    {0x01, " "},
    {0x02, "Copper FC-BaseT (LR1/LR2/LR3)"},
    {0x04, "Copper Passive (IR1/IR2)"},
    {0x08, "Copper Active (SR1/SR2)"},
    {0x10, "Longwave Laser (LL)"},
    {0x20, "Shortwave Laser w/ OFC (SL)"},
    {0x40, "Shortwave Laser w/o OFC (SN)"},
    {0x80, "Electrical Intra-Enclosure (EL)"},
    {kSfpCodeEnd, " "},
};

// Shared by SFP byte 9 and QSFP byte 137. Mask 0x02 has no row, so a row's position cannot stand
// in for its bit number.
const SFP_DATA_CODE FcTransmissionMediaTable[] = {
    {0x01, "Single Mode (SM)"},
    {0x04, "Multi-mode 50m (M5)"},
    {0x08, "Multi-mode 62.5m (M6)"},
    {0x10, "Video Coax (TV)"},
    {0x20, "Minimiature Coax (MI)"},
    {0x40, "Shielded Twisted Pair (TP)"},
    {0x80, "Twin Axial Pair (TW)"},
    {kSfpCodeEnd, " "},
};

// Shared by SFP byte 10 and QSFP byte 138. The speeds do not rise with the masks: 0x08 is 3200 and
// 0x20 is 1600, so the rows cannot be computed or sorted by speed. A byte of 0x15 is 0x10 + 0x04 +
// 0x01 and carries 400, 200 and 100 MBytes/Sec.
const SFP_DATA_CODE FcSpeedTable[] = {
    {0x01, "100 MBytes/Sec"},
    {0x04, "200 MBytes/Sec"},
    {0x08, "3200 MBytes/Sec"},
    {0x10, "400 MBytes/Sec"},
    {0x20, "1600 MBytes/Sec"},
    {0x40, "800 MBytes/Sec"},
    {0x80, "1200 MBytes/Sec"},
    {kSfpCodeEnd, " "},
};

// QSFP byte 131; "Extended" sends the media block on to byte 192.
const SFP_DATA_CODE QsfpSpeedTable[] = {
    {0x01, "40 Gbits/Sec"},
    {0x02, "40 Gbits/Sec"},
    {0x04, "40 Gbits/Sec"},
    {0x08, "40 Gbits/Sec"},
    {0x10, "10 Gbits/Sec"},
    {0x20, "10 Gbits/Sec"},
    {0x40, "10 Gbits/Sec"},
    {0x80, "Extended"},
    {kSfpCodeEnd, " "},
};

// SFP byte 3, by bits in the media block and by exact value in the field listing.
const SFP_DATA_CODE SfpSpeedTable[] = {
    {0x10, "10 Gbits/Sec"},
    {0x20, "10 Gbits/Sec"},
    {0x40, "10 Gbits/Sec"},
    {0x80, "10 Gbits/Sec"},
    {kSfpCodeEnd, " "},
};

// No index row refers to this table. Its three masks are also the first three of SfpSpeedTable;
// 0x80 has a speed there but no type here.
const SFP_DATA_CODE SfpTypeTable[] = {
    {0x10, "10G Base-SR"},
    {0x20, "10G Base-LR"},
    {0x40, "10G Base-LRM"},
    {kSfpCodeEnd, " "},
};

// SFP byte 65. A byte of 0x1A is 0x10 + 0x08 + 0x02 and gives three lines: Signal Loss as defined
// in the MSA, TX_FAULT and TX_DISABLE.
const SFP_DATA_CODE SfpOptionsTable[] = {
    {0x02, "Signal Loss, as defined in SFP MSA"},
    {0x04, "Signal Loss, inverted from SFP MSA"},
    {0x08, "TX_FAULT signal implemented"},
    {0x10, "TX_DISABLE implemented and disables serial o/p"},
    {0x20, "RATE_SELECT implemented"},
    {kSfpCodeEnd, " "},
};

// SFP byte 92. The diagnostics report tests bit 0x40 through the index row that holds this table,
// and GetSFPTableBitValue answers 0 for a row without a table, so dropping it from the row would
// also drop the report. A byte of 0x68 lists Power Measurement, Internally Calibrated and Digital
// diag monitoring.
const SFP_DATA_CODE SfpDiagMonitoringTable[] = {
    {0x04, "Address change required"},
    {0x08, "Power Measurement"},
    {0x10, "Externally Calibrated"},
    {0x20, "Internally Calibrated"},
    {0x40, "Digital diag monitoring"},
    {0x80, "Legacy diagnostic"},
    {kSfpCodeEnd, " "},
};

// SFP byte 93; the three lowest masks have no row. A byte of 0xF0 lists the last four rows and
// leaves out Soft RATE_SELECT.
const SFP_DATA_CODE SfpEnhancedOptionsTable[] = {
    {0x08, "Soft RATE_SELECT ctrl and monitoring"},
    {0x10, "Soft RX_LOS monitoring"},
    {0x20, "Soft TX_FAULT monitoring"},
    {0x40, "Soft TX_DISABLE ctrl and monitoring"},
    {0x80, "Alarm/warning flags"},
    {kSfpCodeEnd, " "},
};

// Page A2h byte 110; mask 0x20 has no row.
const SFP_DATA_CODE SfpStatusControlTable[] = {
    {0x01, "Data_Ready_Bar"},
    {0x02, "LOS"},
    {0x04, "TX Fault"},
    {0x08, "Soft RX Rate Select"},
    {0x10, "RX Rate Select State"},
    {0x40, "Soft TX Disable"},
    {0x80, "TX Disable State"},
    {kSfpCodeEnd, " "},
};

// Page A2h byte 112.
const SFP_DATA_CODE SfpAlarmFlags1Table[] = {
    {0x01, "TX Signal Power Low Alarm"},
    {0x02, "TX Signal Power High Alarm"},
    {0x04, "TX Bias Low Alarm"},
    {0x08, "TX Bias High Alarm"},
    {0x10, "Vcc Low Alarm"},
    {0x20, "Vcc High Alarm"},
    {0x40, "Temp Low Alarm"},
    {0x80, "Temp High Alarm"},
    {kSfpCodeEnd, " "},
};

// Page A2h byte 113.
const SFP_DATA_CODE SfpAlarmFlags2Table[] = {
    {0x40, "RX Signal Power Low Alarm"},
    {0x80, "RX Signal Power High Alarm"},
    {kSfpCodeEnd, " "},
};

// Page A2h byte 116.
const SFP_DATA_CODE SfpWarningFlags1Table[] = {
    {0x01, "TX Signal Power Low Warning"},
    {0x02, "TX Signal Power High Warning"},
    {0x04, "TX Bias Low Warning"},
    {0x08, "TX Bias High Warning"},
    {0x10, "Vcc Low Warning"},
    {0x20, "Vcc High Warning"},
    {0x40, "Temp Low Warning"},
    {0x80, "Temp High Warning"},
    {kSfpCodeEnd, " "},
};

// Page A2h byte 117.
const SFP_DATA_CODE SfpWarningFlags2Table[] = {
    {0x01, "Reserved Warning"},
    {0x02, "Reserved Warning"},
    {0x04, "Reserved Warning"},
    {0x08, "Reserved Warning"},
    {0x10, "Reserved Warning"},
    {0x20, "Reserved Warning"},
    {0x40, "RX Signal Power Low Warning"},
    {0x80, "RX Signal Power High Warning"},
    {kSfpCodeEnd, " "},
};

// QSFP byte 193. The rows cover the low four bits, so 0xF0 has nothing to list and 0x07 lists the
// three programmable settings.
const SFP_DATA_CODE QsfpOptions1Table[] = {
    {0x01, "Rx Output Amplitude Fixed Programmable Settings"},
    {0x02, "Rx Output Emphasis Fixed Programmable Settings"},
    {0x04, "Tx Input Equalization Fixed Programmable Settings"},
    {0x08, "Tx Input Equalization Auto Adaptive Capable"},
    {kSfpCodeEnd, " "},
};

// QSFP byte 194, with a row for each of the eight bits. A byte of 0xC0 lists both CDR On/Off
// controls, Rx before Tx.
const SFP_DATA_CODE QsfpOptions2Table[] = {
    {0x01, "Tx Squelch implemented"},
    {0x02, "Tx Squelch Disable implemented"},
    {0x04, "Rx Output Disable capable"},
    {0x08, "Rx Squelch Disable implemented"},
    {0x10, "Rx CDR Loss of Lock Flag implemented"},
    {0x20, "Tx CDR Loss of Lock Flag implemented"},
    {0x40, "Rx CDR On/Off Control implemented"},
    {0x80, "Tx CDR On/Off Control implemented"},
    {kSfpCodeEnd, " "},
};

// QSFP byte 195. Masks 0x08, 0x10 and 0x20 read as in SfpOptionsTable, but 0x02 and 0x04 differ,
// so the two families cannot share one table.
const SFP_DATA_CODE QsfpOptions3Table[] = {
    {0x02, "Tx Loss of Signal implemented"},
    {0x04, "Tx Squelch implemented"},
    {0x08, "TX_FAULT signal implemented"},
    {0x10, "TX_DISABLE implemented and disables serial o/p"},
    {0x20, "RATE_SELECT implemented"},
    {0x40, "Memory Page 01h provided"},
    {0x80, "Memory Page 02h provided"},
    {kSfpCodeEnd, " "},
};

// QSFP byte 220. Its index row has the same label as SFP byte 92, yet 0x04 and 0x08 mean other
// things here. The report tests the family before it looks up that label.
const SFP_DATA_CODE QsfpDiagMonitoringTable[] = {
    {0x04, "Transmitter Power Measurement"},
    {0x08, "Received Power Measurement"},
    {kSfpCodeEnd, " "},
};

// QSFP byte 221. The label is the same as for SFP byte 93, but 0x08 and 0x10 have other meanings,
// so the table must follow the module's family.
const SFP_DATA_CODE QsfpEnhancedOptionsTable[] = {
    {0x04, "Application Select Table Declaration"},
    {0x08, "Rate Selection Declaration"},
    {0x10, "Initialization Complete Flag implemented"},
    {kSfpCodeEnd, " "},
};

}  // namespace skelder::cli::sfp
