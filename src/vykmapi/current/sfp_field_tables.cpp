// Field tables of transceiver memory, after SFF-8472 (SFP: page A0h at 0, page A2h at 256) and
// SFF-8636 (QSFP: lower page 00h at 0, upper page 00h at 128), with identifier and connector
// codes of SFF-8024.

#include "vykmapi/current/sfp_field_tables.h"

#include <strings.h>

#include <cctype>
#include <cstring>

namespace {

using K = SfpFieldKind;
constexpr std::uint16_t kA2 = 256;

constexpr SfpValueText kIdentifiers[] = {
    {0x00, "Unknown or unspecified", "unknown"},
    {0x01, "GBIC", "gbic"},
    {0x02, "Module soldered to motherboard", "soldered"},
    {0x03, "SFP/SFP+/SFP28", "sfp"},
    {0x04, "300 pin XBI", "xbi"},
    {0x05, "XENPAK", "xenpak"},
    {0x06, "XFP", "xfp"},
    {0x07, "XFF", "xff"},
    {0x08, "XFP-E", "xfpe"},
    {0x09, "XPAK", "xpak"},
    {0x0A, "X2", "x2"},
    {0x0B, "DWDM-SFP/SFP+", "dwdm_sfp"},
    {0x0C, "QSFP", "qsfp"},
    {0x0D, "QSFP+", "qsfp_plus"},
    {0x0E, "CXP", "cxp"},
    {0x11, "QSFP28", "qsfp28"},
    {0x12, "CXP2", "cxp2"},
};

constexpr SfpValueText kExtIdentifiers[] = {
    {0x00, "GBIC definition not specified", "unspecified"},
    {0x04, "GBIC/SFP function is defined by two-wire interface ID only", "serial_id"},
};

constexpr SfpValueText kConnectors[] = {
    {0x00, "Unknown or unspecified", "unknown"},
    {0x01, "SC", "sc"},
    {0x02, "Fibre Channel Style 1 copper connector", "fc_style1"},
    {0x03, "Fibre Channel Style 2 copper connector", "fc_style2"},
    {0x04, "BNC/TNC", "bnc_tnc"},
    {0x05, "Fibre Channel coax headers", "fc_coax"},
    {0x06, "Fiber Jack", "fiber_jack"},
    {0x07, "LC", "lc"},
    {0x08, "MT-RJ", "mt_rj"},
    {0x09, "MU", "mu"},
    {0x0A, "SG", "sg"},
    {0x0B, "Optical pigtail", "optical_pigtail"},
    {0x0C, "MPO 1x12", "mpo_1x12"},
    {0x0D, "MPO 2x16", "mpo_2x16"},
    {0x20, "HSSDC II", "hssdc2"},
    {0x21, "Copper pigtail", "copper_pigtail"},
    {0x22, "RJ45", "rj45"},
    {0x23, "No separable connector", "no_separable"},
    {0x24, "MXC 2x16", "mxc_2x16"},
};

constexpr SfpValueText kTenGigCodes[] = {
    {0x80, "10GBASE-ER", "10gbase_er"},   {0x40, "10GBASE-LRM", "10gbase_lrm"},
    {0x20, "10GBASE-LR", "10gbase_lr"},   {0x10, "10GBASE-SR", "10gbase_sr"},
    {0x08, "1X SX", "ib_1x_sx"},          {0x04, "1X LX", "ib_1x_lx"},
    {0x02, "1X Copper Active", "ib_1x_copper_active"}, {0x01, "1X Copper Passive", "ib_1x_copper_passive"},
};

constexpr SfpValueText kEthernetCodes[] = {
    {0x80, "BASE-PX", "base_px"},         {0x40, "BASE-BX10", "base_bx10"},
    {0x20, "100BASE-FX", "100base_fx"},   {0x10, "100BASE-LX/LX10", "100base_lx"},
    {0x08, "1000BASE-T", "1000base_t"},   {0x04, "1000BASE-CX", "1000base_cx"},
    {0x02, "1000BASE-LX", "1000base_lx"}, {0x01, "1000BASE-SX", "1000base_sx"},
};

constexpr SfpValueText kFibreChannelTechnology[] = {
    {0x08, "Active Cable", "active_cable"},
    {0x04, "Passive Cable", "passive_cable"},
};

constexpr SfpValueText kEncodings[] = {
    {0x00, "Unspecified", "unspecified"}, {0x01, "8B/10B", "8b10b"},       {0x02, "4B/5B", "4b5b"},
    {0x03, "NRZ", "nrz"},                 {0x04, "Manchester", "manchester"}, {0x05, "SONET Scrambled", "sonet"},
    {0x06, "64B/66B", "64b66b"},          {0x07, "256B/257B", "256b257b"},  {0x08, "PAM4", "pam4"},
};

constexpr SfpValueText kRateIdentifiers[] = {
    {0x00, "Unspecified", "unspecified"},
    {0x01, "SFF-8079 (4/2/1G Rate_Select and AS0/AS1)", "sff8079"},
    {0x02, "SFF-8431 (8/4/2G Rx Rate_Select only)", "sff8431_rx"},
    {0x04, "SFF-8431 (8/4/2G Tx Rate_Select only)", "sff8431_tx"},
    {0x06, "SFF-8431 (8/4/2G Independent Rx and Tx Rate_select)", "sff8431"},
    {0x08, "FC-PI-5 (16/8/4G Rx Rate_select only)", "fc_pi5_rx"},
    {0x0A, "FC-PI-5 (16/8/4G Independent Rx, Tx Rate_select)", "fc_pi5"},
};

constexpr SfpValueText kOptions[] = {
    {0x2000, "Cooled transceiver", "cooled"},
    {0x1000, "Power level 2", "power_level2"},
    {0x0800, "Linear receiver output", "linear_rx"},
    {0x0020, "RATE_SELECT implemented", "rate_select"},
    {0x0010, "TX_DISABLE implemented", "tx_disable"},
    {0x0008, "TX_FAULT implemented", "tx_fault"},
    {0x0004, "Loss of Signal inverted", "los_inverted"},
    {0x0002, "Loss of Signal implemented", "los"},
};

constexpr SfpValueText kSfpDiagMonitoring[] = {
    {0x40, "Digital diagnostic monitoring implemented", "ddm"},
    {0x20, "Internally calibrated", "internal_calibration"},
    {0x10, "Externally calibrated", "external_calibration"},
    {0x08, "Received power measurement type: average power", "rx_power_average"},
    {0x04, "Address change required", "address_change"},
};

constexpr SfpValueText kSfpEnhancedOptions[] = {
    {0x80, "Alarm/warning flags implemented", "alarm_flags"},
    {0x40, "Soft TX_DISABLE implemented", "soft_tx_disable"},
    {0x20, "Soft TX_FAULT implemented", "soft_tx_fault"},
    {0x10, "Soft RX_LOS implemented", "soft_rx_los"},
    {0x08, "Soft RATE_SELECT implemented", "soft_rate_select"},
    {0x04, "Application select control implemented", "application_select"},
    {0x02, "Soft rate select control implemented", "soft_rate_control"},
};

constexpr SfpValueText kSff8472Compliance[] = {
    {0x00, "Digital diagnostics not included", "none"}, {0x01, "Rev 9.3", "rev9_3"},   {0x02, "Rev 9.5", "rev9_5"},
    {0x03, "Rev 10.2", "rev10_2"},                      {0x04, "Rev 10.4", "rev10_4"}, {0x05, "Rev 11.0", "rev11_0"},
    {0x06, "Rev 11.3", "rev11_3"},                      {0x07, "Rev 11.4", "rev11_4"}, {0x08, "Rev 12.3", "rev12_3"},
    {0x09, "Rev 12.4", "rev12_4"},
};

constexpr SfpValueText kStatusControl[] = {
    {0x80, "TX_DISABLE State", "tx_disable_state"}, {0x40, "Soft TX_DISABLE Select", "soft_tx_disable"},
    {0x20, "RS(1) State", "rs1_state"},             {0x10, "Rate_Select State", "rate_select_state"},
    {0x08, "Soft Rate_Select Select", "soft_rate_select"}, {0x04, "TX_FAULT State", "tx_fault_state"},
    {0x02, "Rx_LOS State", "rx_los_state"},         {0x01, "Data_Ready_Bar State", "data_ready_bar"},
};

constexpr SfpValueText kAlarmFlags[] = {
    {0x8000, "Temp High Alarm", "temp_high"},     {0x4000, "Temp Low Alarm", "temp_low"},
    {0x2000, "Vcc High Alarm", "vcc_high"},       {0x1000, "Vcc Low Alarm", "vcc_low"},
    {0x0800, "TX Bias High Alarm", "bias_high"},  {0x0400, "TX Bias Low Alarm", "bias_low"},
    {0x0200, "TX Power High Alarm", "tx_high"},   {0x0100, "TX Power Low Alarm", "tx_low"},
    {0x0080, "RX Power High Alarm", "rx_high"},   {0x0040, "RX Power Low Alarm", "rx_low"},
};

constexpr SfpValueText kWarningFlags[] = {
    {0x8000, "Temp High Warning", "temp_high"},     {0x4000, "Temp Low Warning", "temp_low"},
    {0x2000, "Vcc High Warning", "vcc_high"},       {0x1000, "Vcc Low Warning", "vcc_low"},
    {0x0800, "TX Bias High Warning", "bias_high"},  {0x0400, "TX Bias Low Warning", "bias_low"},
    {0x0200, "TX Power High Warning", "tx_high"},   {0x0100, "TX Power Low Warning", "tx_low"},
    {0x0080, "RX Power High Warning", "rx_high"},   {0x0040, "RX Power Low Warning", "rx_low"},
};

constexpr SfpFieldRow kSfpRows[] = {
    {kSfpHeadingRow, "Serial ID: Data Fields - Address A0h", "serial_id", {}, 0, K::kHeading},
    {0, "Identifier:", "identifier", kIdentifiers, 1, K::kByteCode},
    {1, "Ext. Identifier:", "ext_identifier", kExtIdentifiers, 1, K::kByteCode},
    {2, "Connector:", "connector", kConnectors, 1, K::kByteCode},
    {3, "10G Ethernet Compliance Codes:", "ten_gig_compliance", kTenGigCodes, 1, K::kFlagBits},
    {4, "SONET Compliance Codes:", "sonet_compliance", {}, 2, K::kHexBytes},
    {6, "Ethernet Compliance Codes:", "ethernet_compliance", kEthernetCodes, 1, K::kFlagBits},
    {7, "Fibre Channel Link Length:", "fc_link_length", {}, 1, K::kHexBytes},
    {8, "Fibre Channel Technology:", "fc_technology", kFibreChannelTechnology, 1, K::kFlagBits},
    {9, "Fibre Channel Transmission Media:", "fc_media", {}, 1, K::kHexBytes},
    {10, "Fibre Channel Speed:", "fc_speed", {}, 1, K::kHexBytes},
    {11, "Encoding:", "encoding", kEncodings, 1, K::kByteCode},
    {12, "BR, Nominal:", "br_nominal", {}, 1, K::kHexBytes},
    {13, "Rate Identifier:", "rate_identifier", kRateIdentifiers, 1, K::kByteCode},
    {14, "Length (SMF,km):", "length_smf_km", {}, 1, K::kHexBytes},
    {15, "Length (SMF):", "length_smf", {}, 1, K::kHexBytes},
    {16, "Length (50um, OM2):", "length_om2", {}, 1, K::kHexBytes},
    {17, "Length (62.5um, OM1):", "length_om1", {}, 1, K::kHexBytes},
    {18, "Length (OM4 or copper cable):", "length_om4", {}, 1, K::kHexBytes},
    {19, "Length (OM3):", "length_om3", {}, 1, K::kHexBytes},
    {20, "Vendor name", "vendor_name", {}, 16, K::kAscii},
    {36, "Transceiver:", "ext_compliance", {}, 1, K::kHexBytes},
    {37, "Vendor OUI", "vendor_oui", {}, 3, K::kHexBytes},
    {40, "Vendor PN", "vendor_pn", {}, 16, K::kAscii},
    {56, "Vendor rev", "vendor_rev", {}, 4, K::kAscii},
    {60, "Wavelength", "wavelength", {}, 2, K::kTwoBytes},
    {62, "Fibre Channel Speed 2:", "fc_speed2", {}, 1, K::kHexBytes},
    {63, "CC_BASE", "cc_base", {}, 1, K::kHexBytes},
    {64, "Options:", "options", kOptions, 2, K::kFlagBits},
    {66, "BR, max", "br_max", {}, 1, K::kHexBytes},
    {67, "BR, min", "br_min", {}, 1, K::kHexBytes},
    {68, "Vendor SN", "vendor_sn", {}, 16, K::kAscii},
    {84, "Date code", "date_code", {}, 8, K::kAscii},
    {92, "Diag Monitoring Type:", "diag_monitoring", kSfpDiagMonitoring, 1, K::kBitList},
    {93, "Enhanced Options:", "enhanced_options", kSfpEnhancedOptions, 1, K::kBitList},
    {94, "SFF-8472 Compliance:", "sff8472_compliance", kSff8472Compliance, 1, K::kByteCode},
    {95, "CC_EXT", "cc_ext", {}, 1, K::kHexBytes},
    {96, "Vendor Specific", "vendor_specific", {}, 32, K::kSkipped},
    {128, "Reserved", "reserved", {}, 128, K::kSkipped},
    {kSfpHeadingRow, "Diagnostics: Data Fields - Address A2h", "diagnostics", {}, 0, K::kHeading},
    {kA2 + 0, "Temp High Alarm", "temp_high_alarm", {}, 2, K::kTwoBytes},
    {kA2 + 2, "Temp Low Alarm", "temp_low_alarm", {}, 2, K::kTwoBytes},
    {kA2 + 4, "Temp High Warning", "temp_high_warning", {}, 2, K::kTwoBytes},
    {kA2 + 6, "Temp Low Warning", "temp_low_warning", {}, 2, K::kTwoBytes},
    {kA2 + 8, "Voltage High Alarm", "vcc_high_alarm", {}, 2, K::kTwoBytes},
    {kA2 + 10, "Voltage Low Alarm", "vcc_low_alarm", {}, 2, K::kTwoBytes},
    {kA2 + 12, "Voltage High Warning", "vcc_high_warning", {}, 2, K::kTwoBytes},
    {kA2 + 14, "Voltage Low Warning", "vcc_low_warning", {}, 2, K::kTwoBytes},
    {kA2 + 16, "Bias High Alarm", "bias_high_alarm", {}, 2, K::kTwoBytes},
    {kA2 + 18, "Bias Low Alarm", "bias_low_alarm", {}, 2, K::kTwoBytes},
    {kA2 + 20, "Bias High Warning", "bias_high_warning", {}, 2, K::kTwoBytes},
    {kA2 + 22, "Bias Low Warning", "bias_low_warning", {}, 2, K::kTwoBytes},
    {kA2 + 24, "TX Power High Alarm", "tx_power_high_alarm", {}, 2, K::kTwoBytes},
    {kA2 + 26, "TX Power Low Alarm", "tx_power_low_alarm", {}, 2, K::kTwoBytes},
    {kA2 + 28, "TX Power High Warning", "tx_power_high_warning", {}, 2, K::kTwoBytes},
    {kA2 + 30, "TX Power Low Warning", "tx_power_low_warning", {}, 2, K::kTwoBytes},
    {kA2 + 32, "RX Power High Alarm", "rx_power_high_alarm", {}, 2, K::kTwoBytes},
    {kA2 + 34, "RX Power Low Alarm", "rx_power_low_alarm", {}, 2, K::kTwoBytes},
    {kA2 + 36, "RX Power High Warning", "rx_power_high_warning", {}, 2, K::kTwoBytes},
    {kA2 + 38, "RX Power Low Warning", "rx_power_low_warning", {}, 2, K::kTwoBytes},
    {kA2 + 40, "Optional Laser Temp/TEC Thresholds", "laser_thresholds", {}, 16, K::kSkipped},
    {kA2 + 56, "Rx_PWR(4)", "rx_pwr4", {}, 4, K::kFourBytes},
    {kA2 + 60, "Rx_PWR(3)", "rx_pwr3", {}, 4, K::kFourBytes},
    {kA2 + 64, "Rx_PWR(2)", "rx_pwr2", {}, 4, K::kFourBytes},
    {kA2 + 68, "Rx_PWR(1)", "rx_pwr1", {}, 4, K::kFourBytes},
    {kA2 + 72, "Rx_PWR(0)", "rx_pwr0", {}, 4, K::kFourBytes},
    {kA2 + 76, "Tx_I(Slope)", "tx_i_slope", {}, 2, K::kTwoBytes},
    {kA2 + 78, "Tx_I(Offset)", "tx_i_offset", {}, 2, K::kTwoBytes},
    {kA2 + 80, "Tx_PWR(Slope)", "tx_pwr_slope", {}, 2, K::kTwoBytes},
    {kA2 + 82, "Tx_PWR(Offset)", "tx_pwr_offset", {}, 2, K::kTwoBytes},
    {kA2 + 84, "T (Slope)", "t_slope", {}, 2, K::kTwoBytes},
    {kA2 + 86, "T (Offset)", "t_offset", {}, 2, K::kTwoBytes},
    {kA2 + 88, "V (Slope)", "v_slope", {}, 2, K::kTwoBytes},
    {kA2 + 90, "V (Offset)", "v_offset", {}, 2, K::kTwoBytes},
    {kA2 + 92, "Reserved", "reserved_a2", {}, 3, K::kSkipped},
    {kA2 + 95, "Checksum", "cc_dmi", {}, 1, K::kHexBytes},
    {kA2 + 96, "Temperature MSB", "temperature_msb", {}, 1, K::kHexBytes},
    {kA2 + 97, "Temperature LSB", "temperature_lsb", {}, 1, K::kHexBytes},
    {kA2 + 98, "Vcc MSB", "vcc_msb", {}, 1, K::kHexBytes},
    {kA2 + 99, "Vcc LSB", "vcc_lsb", {}, 1, K::kHexBytes},
    {kA2 + 100, "TX Bias MSB", "tx_bias_msb", {}, 1, K::kHexBytes},
    {kA2 + 101, "TX Bias LSB", "tx_bias_lsb", {}, 1, K::kHexBytes},
    {kA2 + 102, "TX Power MSB", "tx_power_msb", {}, 1, K::kHexBytes},
    {kA2 + 103, "TX Power LSB", "tx_power_lsb", {}, 1, K::kHexBytes},
    {kA2 + 104, "RX Power MSB", "rx_power_msb", {}, 1, K::kHexBytes},
    {kA2 + 105, "RX Power LSB", "rx_power_lsb", {}, 1, K::kHexBytes},
    {kA2 + 106, "Optional Laser Temp/TEC", "laser_temperature", {}, 4, K::kSkipped},
    {kA2 + 110, "Status/Control", "status_control", kStatusControl, 1, K::kFlagBits},
    {kA2 + 111, "Reserved", "reserved_111", {}, 1, K::kSkipped},
    {kA2 + 112, "Alarm Flags", "alarm_flags", kAlarmFlags, 2, K::kFlagBits},
    {kA2 + 114, "Input Equalization", "input_equalization", {}, 1, K::kHexBytes},
    {kA2 + 115, "Output Emphasis", "output_emphasis", {}, 1, K::kHexBytes},
    {kA2 + 116, "Warning Flags", "warning_flags", kWarningFlags, 2, K::kFlagBits},
    {kA2 + 118, "Extended Control/Status", "extended_status", {}, 2, K::kHexBytes},
    {kA2 + 120, "Vendor Specific", "vendor_specific_a2", {}, 7, K::kSkipped},
    {kA2 + 127, "Table Select", "table_select", {}, 1, K::kHexBytes},
    {kA2 + 128, "User EEPROM", "user_eeprom", {}, 120, K::kSkipped},
    {kA2 + 248, "Vendor Control", "vendor_control", {}, 8, K::kSkipped},
};

constexpr SfpValueText kQsfpStatus[] = {
    {0x04, "Flat_mem", "flat_mem"},
    {0x02, "IntL", "intl"},
    {0x01, "Data_Not_Ready", "data_not_ready"},
};

constexpr SfpValueText kQsfpRevisions[] = {
    {0x00, "Revision not specified", "unspecified"}, {0x01, "SFF-8436 Rev 4.8 or earlier", "sff8436_4_8"},
    {0x02, "SFF-8436 Rev 4.8 or earlier, with exceptions", "sff8436_exceptions"},
    {0x03, "SFF-8636 Rev 1.3 or earlier", "sff8636_1_3"}, {0x04, "SFF-8636 Rev 1.4", "sff8636_1_4"},
    {0x05, "SFF-8636 Rev 1.5", "sff8636_1_5"},            {0x06, "SFF-8636 Rev 2.0", "sff8636_2_0"},
    {0x07, "SFF-8636 Rev 2.5, 2.6 and 2.7", "sff8636_2_5"}, {0x08, "SFF-8636 Rev 2.8 to 2.10", "sff8636_2_8"},
};

constexpr SfpValueText kQsfpTxDisable[] = {
    {0x08, "Tx4_Disable", "tx4"}, {0x04, "Tx3_Disable", "tx3"}, {0x02, "Tx2_Disable", "tx2"}, {0x01, "Tx1_Disable", "tx1"},
};

constexpr SfpValueText kQsfpPowerControl[] = {
    {0x04, "High Power Class Enable", "high_power"},
    {0x02, "Power_set", "power_set"},
    {0x01, "Power_over-ride", "power_override"},
};

constexpr SfpValueText kQsfpDiagMonitoring[] = {
    {0x20, "Temperature monitoring implemented", "temperature"},
    {0x10, "Supply voltage monitoring implemented", "voltage"},
    {0x08, "Received Power Measurement", "rx_power_average"},
    {0x04, "Transmitter Power Measurement", "tx_power"},
};

constexpr SfpFieldRow kQsfpRows[] = {
    {kSfpHeadingRow, "Lower Memory Page 00h", "lower_page", {}, 0, K::kHeading},
    {0, "Identifier:", "identifier", kIdentifiers, 1, K::kByteCode},
    {1, "Revision Compliance:", "revision_compliance", kQsfpRevisions, 1, K::kByteCode},
    {2, "Status:", "status", kQsfpStatus, 1, K::kFlagBits},
    {3, "Channel Status Interrupt Flags", "channel_flags", {}, 3, K::kHexBytes},
    {6, "Module Monitor Interrupt Flags", "module_flags", {}, 3, K::kHexBytes},
    {9, "Channel Monitor Interrupt Flags", "channel_monitor_flags", {}, 13, K::kSkipped},
    {22, "Temperature", "temperature", {}, 2, K::kTwoBytes},
    {26, "Supply Voltage", "supply_voltage", {}, 2, K::kTwoBytes},
    {34, "Rx1 Power", "rx1_power", {}, 2, K::kTwoBytes},
    {36, "Rx2 Power", "rx2_power", {}, 2, K::kTwoBytes},
    {38, "Rx3 Power", "rx3_power", {}, 2, K::kTwoBytes},
    {40, "Rx4 Power", "rx4_power", {}, 2, K::kTwoBytes},
    {42, "Tx1 Bias", "tx1_bias", {}, 2, K::kTwoBytes},
    {44, "Tx2 Bias", "tx2_bias", {}, 2, K::kTwoBytes},
    {46, "Tx3 Bias", "tx3_bias", {}, 2, K::kTwoBytes},
    {48, "Tx4 Bias", "tx4_bias", {}, 2, K::kTwoBytes},
    {50, "Tx1 Power", "tx1_power", {}, 2, K::kTwoBytes},
    {52, "Tx2 Power", "tx2_power", {}, 2, K::kTwoBytes},
    {54, "Tx3 Power", "tx3_power", {}, 2, K::kTwoBytes},
    {56, "Tx4 Power", "tx4_power", {}, 2, K::kTwoBytes},
    {86, "Tx Disable", "tx_disable", kQsfpTxDisable, 1, K::kFlagBits},
    {93, "Power Control", "power_control", kQsfpPowerControl, 1, K::kFlagBits},
    {kSfpHeadingRow, "Upper Memory Page 00h", "upper_page", {}, 0, K::kHeading},
    {128, "Identifier:", "identifier_upper", kIdentifiers, 1, K::kByteCode},
    {129, "Ext. Identifier:", "ext_identifier", {}, 1, K::kHexBytes},
    {130, "Connector:", "connector", kConnectors, 1, K::kByteCode},
    {131, "Compliance Codes:", "compliance", {}, 8, K::kHexBytes},
    {139, "Encoding:", "encoding", kEncodings, 1, K::kByteCode},
    {140, "BR, Nominal:", "br_nominal", {}, 1, K::kHexBytes},
    {142, "Length (SMF,km):", "length_smf_km", {}, 1, K::kHexBytes},
    {143, "Length (OM3 50um):", "length_om3", {}, 1, K::kHexBytes},
    {146, "Length (OM4 or copper cable):", "length_om4", {}, 1, K::kHexBytes},
    {148, "Vendor name", "vendor_name", {}, 16, K::kAscii},
    {165, "Vendor OUI", "vendor_oui", {}, 3, K::kHexBytes},
    {168, "Vendor PN", "vendor_pn", {}, 16, K::kAscii},
    {184, "Vendor rev", "vendor_rev", {}, 2, K::kAscii},
    {196, "Vendor SN", "vendor_sn", {}, 16, K::kAscii},
    {212, "Date code", "date_code", {}, 8, K::kAscii},
    {220, "Diag Monitoring Type:", "diag_monitoring", kQsfpDiagMonitoring, 1, K::kBitList},
    {221, "Enhanced Options:", "enhanced_options", {}, 1, K::kHexBytes},
};

}  // namespace

std::span<const SfpFieldRow> SfpFieldTable() { return kSfpRows; }
std::span<const SfpFieldRow> QsfpFieldTable() { return kQsfpRows; }

const SfpFieldRow* FindSfpFieldByLabel(std::span<const SfpFieldRow> table, std::size_t limit, const char* label) {
  if (label == nullptr) return nullptr;
  for (const SfpFieldRow& row : table) {
    if (row.offset == kSfpHeadingRow || row.offset >= limit) continue;
    if (::strcasecmp(row.label, label) == 0) return &row;
  }
  return nullptr;
}

const SfpFieldRow* FindSfpFieldByOffset(std::span<const SfpFieldRow> table, std::size_t limit, std::uint16_t offset) {
  if (offset >= limit) return nullptr;
  for (const SfpFieldRow& row : table) {
    if (row.offset == offset) return &row;
  }
  return nullptr;
}

bool SfpAsciiField(std::span<const SfpFieldRow> table, const std::uint8_t* buffer, std::size_t size,
                   std::uint16_t offset, char* out, std::size_t out_size) {
  const SfpFieldRow* row = FindSfpFieldByOffset(table, size, offset);
  if (row == nullptr || row->kind != SfpFieldKind::kAscii || row->length >= out_size ||
      row->length > size - row->offset) {
    return false;
  }
  std::memcpy(out, buffer + row->offset, row->length);
  out[row->length] = '\0';
  bool readable = false;
  for (std::size_t i = 0; i < row->length && out[i] != '\0'; ++i) {
    readable = readable || std::isalnum(static_cast<unsigned char>(out[i])) != 0;
  }
  if (!readable) std::strcpy(out, "0");
  return true;
}
