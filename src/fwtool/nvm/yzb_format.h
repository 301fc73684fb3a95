#pragma once
// The firmware bundle (YZB package) file: one file carrying several adapter images and a table
// of which images belong to which adapter. All fields are little-endian.
//
//   header, 32 bytes at 0:   0 magic "ZUNT"; 4 u16 format version (3: 48-bit component masks);
//                            6 u16 table length (header + entries + device list); 8 u16 free
//                            (the writer balances the word sum here); 10 u16 component count n;
//                            12 u8 content flag; 13, 14, 15 u8 version major, minor, build;
//                            16 u16 free; 18 u8, 19 u8 date fields; 20 u16 year; 22 10 bytes free
//   entries, n x 32 bytes:   0 u32 tag; 4 u32 data offset from the file start; 8 u32 data
//                            length; 12 20 bytes free
//   device list:             8-byte head (low u16 the record count c), then c records of 16
//                            bytes: 0 u16 vendor, 2 device, 4 subsystem vendor, 6 subsystem id;
//                            8 u32 component mask bits 0-31 (bit i: entry i); 12 u16 free;
//                            14 u16 mask bits 32-47 (format 3)
//   component data           anywhere in the file, where the entries point
// The 16-bit words of the whole file sum to 0 modulo 65536 (an odd last byte is no word).

#include <cstddef>
#include <cstdint>

namespace skelder::fwtool::nvm {

inline constexpr char kYzbMagic[4] = {'Z', 'U', 'N', 'T'};
inline constexpr std::uint16_t kYzbMinimumFormatVersion = 1;
inline constexpr std::uint16_t kYzbWideMaskFormatVersion = 3;

inline constexpr std::size_t kYzbHeaderSize = 32;
inline constexpr std::size_t kYzbEntrySize = 32;
inline constexpr std::size_t kYzbDeviceListHeadSize = 8;
inline constexpr std::size_t kYzbDeviceRecordSize = 16;

namespace yzb {
// Header field offsets.
inline constexpr std::size_t kFormatVersion = 4;
inline constexpr std::size_t kTableLength = 6;
inline constexpr std::size_t kBalance = 8;
inline constexpr std::size_t kComponentCount = 10;
inline constexpr std::size_t kContentFlag = 12;
inline constexpr std::size_t kVersionMajor = 13;
inline constexpr std::size_t kVersionMinor = 14;
inline constexpr std::size_t kVersionBuild = 15;
inline constexpr std::size_t kDateFirst = 18;
inline constexpr std::size_t kDateSecond = 19;
inline constexpr std::size_t kYear = 20;
// Entry field offsets.
inline constexpr std::size_t kEntryTag = 0;
inline constexpr std::size_t kEntryOffset = 4;
inline constexpr std::size_t kEntryLength = 8;
// Device record field offsets.
inline constexpr std::size_t kRecordVendor = 0;
inline constexpr std::size_t kRecordDevice = 2;
inline constexpr std::size_t kRecordSubsystemVendor = 4;
inline constexpr std::size_t kRecordSubsystem = 6;
inline constexpr std::size_t kRecordMaskLow = 8;
inline constexpr std::size_t kRecordMaskHigh = 14;
}  // namespace yzb

// Statuses of a package, in the firmware tool's numbering.
inline constexpr std::uint32_t kYzbNotApplicable = 3;   // no device-list record for the adapter
inline constexpr std::uint32_t kYzbInvalid = 126;       // not loaded, wrong magic or format version
inline constexpr std::uint32_t kYzbBadLength = 127;     // the parts do not add up to the table length
inline constexpr std::uint32_t kYzbFileOpenError = 159;  // the file cannot be read
inline constexpr std::uint32_t kYzbChecksumError = 164;  // the word sum is not 0

// The largest package file the tool reads.
inline constexpr std::uint32_t kYzbMaxFileSize = 64u << 20;

// Component tags as read little-endian from an entry.
inline constexpr std::uint32_t kTagZot = 0x746F7A00;
inline constexpr std::uint32_t kTagMfw = 0x3177666D;
inline constexpr std::uint32_t kTagL2t = 0x74326C00;
inline constexpr std::uint32_t kTagWyc = 0x63797700;
inline constexpr std::uint32_t kTagIboot = 0x62690000;
inline constexpr std::uint32_t kTagFboot = 0x62656600;
inline constexpr std::uint32_t kTagPhy = 0x79687000;
inline constexpr std::uint32_t kTagInitHw = 0x74697768;
inline constexpr std::uint32_t kTagMeta = 0x6174656D;
inline constexpr std::uint32_t kTagNvmCfg = 0x6766636E;
inline constexpr std::uint32_t kTagPk = 0x69758580;
inline constexpr std::uint32_t kTagPldm = 0x4D444C5D;
inline constexpr std::uint32_t kTagPhyAq = 0x70897280;

}  // namespace skelder::fwtool::nvm
