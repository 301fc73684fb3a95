// The index tables of the two module families. The field listing shows their rows in this order;
// the media block and the diagnostics find rows in them by name or by offset, so names, offsets
// and order are what the other decoder parts rely on.
#include "cli/modes/dmi/sfp_tables.h"

namespace skelder::cli::sfp {

// SFF-8472: page A0h (serial identification data, buffer 0-127) and page A2h (diagnostics,
// buffer 256-383; the page offset stands beside each row). "Reserved MSB"/"Reserved LSB" and
// "Vendor Specific" stand twice; the four unnamed flag rows after "Status/Control Bits:" continue
// its list.
const SFP_INDEX_FIELD SfpIndexTable[] = {
    {kSfpHeadingOffset, "\nOptical Transceiver Digital Diagnostic Data:", nullptr, 0, SFP_FIELD_HEADING},
    {kSfpHeadingOffset, "\nAddress A0", nullptr, 0, SFP_FIELD_HEADING},
    {0, "Identifier", IdentifierTable, 1, SFP_FIELD_CODE},
    {1, "Ext Identifier", SfpExtIdentifierTable, 1, SFP_FIELD_CODE},
    {2, "Connector", ConnectorTable, 1, SFP_FIELD_CODE},
    {3, "Ethernet Speed", SfpSpeedTable, 1, SFP_FIELD_CODE},
    {4, "Compliance", nullptr, 3, SFP_FIELD_HEX},
    {7, "FC Link Length", FcLinkLengthTable, 1, SFP_FIELD_BITS},
    {8, "FC Transmitter Tech", FcTransmitterTechTable, 1, SFP_FIELD_BITS},
    {9, "FC Transmission Media", FcTransmissionMediaTable, 1, SFP_FIELD_BITS},
    {10, "FC Speed", FcSpeedTable, 1, SFP_FIELD_BITS},
    {11, "Encoding", SfpEncodingTable, 1, SFP_FIELD_CODE},
    {12, "BR, Nominal", nullptr, 1, SFP_FIELD_HEX},
    {13, "", nullptr, 1, SFP_FIELD_SKIP},
    {14, "Length (9um) - km", nullptr, 1, SFP_FIELD_HEX},
    {15, "Length (9um)", nullptr, 1, SFP_FIELD_HEX},
    {16, "Length (50um)", nullptr, 1, SFP_FIELD_HEX},
    {17, "Length (62.5um)", nullptr, 1, SFP_FIELD_HEX},
    {18, "Length (Copper)", nullptr, 1, SFP_FIELD_HEX},
    {19, "", nullptr, 1, SFP_FIELD_SKIP},
    {20, "Vendor name", nullptr, 16, SFP_FIELD_ASCII},
    {36, "Ext Ethernet Speed", ExtSpeedTable, 1, SFP_FIELD_CODE},
    {37, "Vendor OUI", nullptr, 3, SFP_FIELD_HEX},
    {40, "Vendor PN", nullptr, 16, SFP_FIELD_ASCII},
    {56, "Vendor rev", nullptr, 4, SFP_FIELD_ASCII},
    {60, "Wavelength", nullptr, 2, SFP_FIELD_U16},
    {62, "", nullptr, 1, SFP_FIELD_SKIP},
    {63, "CC_BASE", nullptr, 1, SFP_FIELD_HEX},
    {64, "", nullptr, 1, SFP_FIELD_SKIP},
    {65, "Options:", SfpOptionsTable, 1, SFP_FIELD_FLAGS},
    {66, "BR, max", nullptr, 1, SFP_FIELD_HEX},
    {67, "BR, min", nullptr, 1, SFP_FIELD_HEX},
    {68, "Vendor SN", nullptr, 16, SFP_FIELD_ASCII},
    {84, "Date code", nullptr, 8, SFP_FIELD_ASCII},
    {92, "Diag Monitoring Type:", SfpDiagMonitoringTable, 1, SFP_FIELD_FLAGS},
    {93, "Enhanced Options:", SfpEnhancedOptionsTable, 1, SFP_FIELD_FLAGS},
    {94, "SFF-8472 Compliance", Sff8472ComplianceTable, 1, SFP_FIELD_CODE},
    {95, "CC_EXT", nullptr, 1, SFP_FIELD_HEX},
    {96, "Vendor Specific", nullptr, 32, SFP_FIELD_HEX},
    {kSfpHeadingOffset, "\nAddress A2", nullptr, 0, SFP_FIELD_HEADING},
    {256, "Temp High Alarm", nullptr, 2, SFP_FIELD_U16},  // A2h 0
    {258, "Temp Low Alarm", nullptr, 2, SFP_FIELD_U16},  // A2h 2
    {260, "Temp High Warning", nullptr, 2, SFP_FIELD_U16},  // A2h 4
    {262, "Temp Low Warning", nullptr, 2, SFP_FIELD_U16},  // A2h 6
    {264, "Voltage High Alarm", nullptr, 2, SFP_FIELD_U16},  // A2h 8
    {266, "Voltage Low Alarm", nullptr, 2, SFP_FIELD_U16},  // A2h 10
    {268, "Voltage High Warning", nullptr, 2, SFP_FIELD_U16},  // A2h 12
    {270, "Voltage Low Warning", nullptr, 2, SFP_FIELD_U16},  // A2h 14
    {272, "Bias High Alarm", nullptr, 2, SFP_FIELD_U16},  // A2h 16
    {274, "Bias Low Alarm", nullptr, 2, SFP_FIELD_U16},  // A2h 18
    {276, "Bias High Warning", nullptr, 2, SFP_FIELD_U16},  // A2h 20
    {278, "Bias Low Warning", nullptr, 2, SFP_FIELD_U16},  // A2h 22
    {280, "TX Signal Power High Alarm", nullptr, 2, SFP_FIELD_U16},  // A2h 24
    {282, "TX Signal Power Low Alarm", nullptr, 2, SFP_FIELD_U16},  // A2h 26
    {284, "TX Signal Power High Warning", nullptr, 2, SFP_FIELD_U16},  // A2h 28
    {286, "TX Signal Power Low Warning", nullptr, 2, SFP_FIELD_U16},  // A2h 30
    {288, "RX Signal Power High Alarm", nullptr, 2, SFP_FIELD_U16},  // A2h 32
    {290, "RX Signal Power Low Alarm", nullptr, 2, SFP_FIELD_U16},  // A2h 34
    {292, "RX Signal Power High Warning", nullptr, 2, SFP_FIELD_U16},  // A2h 36
    {294, "RX Signal Power Low Warning", nullptr, 2, SFP_FIELD_U16},  // A2h 38
    {296, "", nullptr, 16, SFP_FIELD_SKIP},  // A2h 40
    {312, "Rx_PWR(4)", nullptr, 4, SFP_FIELD_U32},  // A2h 56
    {316, "Rx_PWR(3)", nullptr, 4, SFP_FIELD_U32},  // A2h 60
    {320, "Rx_PWR(2)", nullptr, 4, SFP_FIELD_U32},  // A2h 64
    {324, "Rx_PWR(1)", nullptr, 4, SFP_FIELD_U32},  // A2h 68
    {328, "Rx_PWR(0)", nullptr, 4, SFP_FIELD_U32},  // A2h 72
    {332, "Tx_I(Slope)", nullptr, 2, SFP_FIELD_U16},  // A2h 76
    {334, "Tx_I(Offset)", nullptr, 2, SFP_FIELD_U16},  // A2h 78
    {336, "Tx_PWR(Slope)", nullptr, 2, SFP_FIELD_U16},  // A2h 80
    {338, "Tx_PWR(Offset)", nullptr, 2, SFP_FIELD_U16},  // A2h 82
    {340, "T(Slope)", nullptr, 2, SFP_FIELD_U16},  // A2h 84
    {342, "T(Offset)", nullptr, 2, SFP_FIELD_U16},  // A2h 86
    {344, "V(Slope)", nullptr, 2, SFP_FIELD_U16},  // A2h 88
    {346, "V(Offset)", nullptr, 2, SFP_FIELD_U16},  // A2h 90
    {348, "", nullptr, 3, SFP_FIELD_SKIP},  // A2h 92
    {351, "Checksum", nullptr, 1, SFP_FIELD_HEX},  // A2h 95
    {352, "Temperature MSB", nullptr, 1, SFP_FIELD_HEX},  // A2h 96
    {353, "Temperature LSB", nullptr, 1, SFP_FIELD_HEX},  // A2h 97
    {354, "Vcc MSB", nullptr, 1, SFP_FIELD_HEX},  // A2h 98
    {355, "Vcc LSB", nullptr, 1, SFP_FIELD_HEX},  // A2h 99
    {356, "TX Bias MSB", nullptr, 1, SFP_FIELD_HEX},  // A2h 100
    {357, "TX Bias LSB", nullptr, 1, SFP_FIELD_HEX},  // A2h 101
    {358, "TX Power MSB", nullptr, 1, SFP_FIELD_HEX},  // A2h 102
    {359, "TX Power LSB", nullptr, 1, SFP_FIELD_HEX},  // A2h 103
    {360, "RX Power MSB", nullptr, 1, SFP_FIELD_HEX},  // A2h 104
    {361, "RX Power LSB", nullptr, 1, SFP_FIELD_HEX},  // A2h 105
    {362, "Reserved MSB", nullptr, 1, SFP_FIELD_HEX},  // A2h 106
    {363, "Reserved LSB", nullptr, 1, SFP_FIELD_HEX},  // A2h 107
    {364, "Reserved MSB", nullptr, 1, SFP_FIELD_HEX},  // A2h 108
    {365, "Reserved LSB", nullptr, 1, SFP_FIELD_HEX},  // A2h 109
    {366, "Status/Control Bits:", SfpStatusControlTable, 1, SFP_FIELD_FLAGS},  // A2h 110
    {367, "", nullptr, 1, SFP_FIELD_SKIP},  // A2h 111
    {368, "", SfpAlarmFlags1Table, 1, SFP_FIELD_FLAGS},  // A2h 112
    {369, "", SfpAlarmFlags2Table, 1, SFP_FIELD_FLAGS},  // A2h 113
    {370, "", nullptr, 1, SFP_FIELD_SKIP},  // A2h 114
    {371, "", nullptr, 1, SFP_FIELD_SKIP},  // A2h 115
    {372, "", SfpWarningFlags1Table, 1, SFP_FIELD_FLAGS},  // A2h 116
    {373, "", SfpWarningFlags2Table, 1, SFP_FIELD_FLAGS},  // A2h 117
    {374, "", nullptr, 1, SFP_FIELD_SKIP},  // A2h 118
    {375, "", nullptr, 1, SFP_FIELD_SKIP},  // A2h 119
    {376, "Vendor Specific", nullptr, 8, SFP_FIELD_HEX},  // A2h 120
    {kSfpEndOffset, "", nullptr, 0, SFP_FIELD_HEX},
};

// SFF-8636 upper page 00h (buffer 128-255); the lower page and the buffer's second half are not
// listed. "Ethernet Speed" has no table here: the media block reads its bits. "BR, Nominal" stands
// twice (bytes 140 and 222).
const SFP_INDEX_FIELD QsfpIndexTable[] = {
    {kSfpHeadingOffset, "\nOptical Transceiver Digital Diagnostic Data:", nullptr, 0, SFP_FIELD_HEADING},
    {kSfpHeadingOffset, "\nAddress A0", nullptr, 0, SFP_FIELD_HEADING},
    {128, "Identifier", IdentifierTable, 1, SFP_FIELD_CODE},
    {129, "Ext Identifier", QsfpExtIdentifierTable, 1, SFP_FIELD_CODE},
    {130, "Connector", ConnectorTable, 1, SFP_FIELD_CODE},
    {131, "Ethernet Speed", nullptr, 1, SFP_FIELD_CODE},
    {132, "Compliance", nullptr, 3, SFP_FIELD_HEX},
    {135, "FC Link Length", FcLinkLengthTable, 1, SFP_FIELD_BITS},
    {136, "FC Transmitter Tech", FcTransmitterTechTable, 1, SFP_FIELD_BITS},
    {137, "FC Transmission Media", FcTransmissionMediaTable, 1, SFP_FIELD_BITS},
    {138, "FC Speed", FcSpeedTable, 1, SFP_FIELD_BITS},
    {139, "Encoding", QsfpEncodingTable, 1, SFP_FIELD_CODE},
    {140, "BR, Nominal", nullptr, 1, SFP_FIELD_HEX},
    {141, "", nullptr, 1, SFP_FIELD_SKIP},
    {142, "Length (SMF) - km", nullptr, 1, SFP_FIELD_HEX},
    {143, "Length (OM3 50um)", nullptr, 1, SFP_FIELD_HEX},
    {144, "Length (OM2 50um)", nullptr, 1, SFP_FIELD_HEX},
    {145, "Length (OM1 62.5um)", nullptr, 1, SFP_FIELD_HEX},
    {146, "Length (Copper)", nullptr, 1, SFP_FIELD_HEX},
    {147, "", nullptr, 1, SFP_FIELD_SKIP},
    {148, "Vendor name", nullptr, 16, SFP_FIELD_ASCII},
    {164, "", nullptr, 1, SFP_FIELD_SKIP},
    {165, "Vendor OUI", nullptr, 3, SFP_FIELD_HEX},
    {168, "Vendor PN", nullptr, 16, SFP_FIELD_ASCII},
    {184, "Vendor rev", nullptr, 2, SFP_FIELD_ASCII},
    {186, "Wavelength", nullptr, 2, SFP_FIELD_U16},
    {188, "", nullptr, 2, SFP_FIELD_SKIP},
    {190, "", nullptr, 1, SFP_FIELD_SKIP},
    {191, "CC_BASE", nullptr, 1, SFP_FIELD_HEX},
    {192, "Ext Ethernet Speed", ExtSpeedTable, 1, SFP_FIELD_CODE},
    {193, "Options 1:", QsfpOptions1Table, 1, SFP_FIELD_FLAGS},
    {194, "Options 2:", QsfpOptions2Table, 1, SFP_FIELD_FLAGS},
    {195, "Options 3:", QsfpOptions3Table, 1, SFP_FIELD_FLAGS},
    {196, "Vendor SN", nullptr, 16, SFP_FIELD_ASCII},
    {212, "Date code", nullptr, 8, SFP_FIELD_ASCII},
    {220, "Diag Monitoring Type:", QsfpDiagMonitoringTable, 1, SFP_FIELD_FLAGS},
    {221, "Enhanced Options:", QsfpEnhancedOptionsTable, 1, SFP_FIELD_FLAGS},
    {222, "BR, Nominal", nullptr, 1, SFP_FIELD_HEX},
    {223, "CC_EXT", nullptr, 1, SFP_FIELD_HEX},
    {224, "Vendor Specific", nullptr, 32, SFP_FIELD_HEX},
    {kSfpEndOffset, "", nullptr, 0, SFP_FIELD_HEX},
};

}  // namespace skelder::cli::sfp
