#pragma once
// The fields of the current family's configuration image NVM_CFG1 (4,240 bytes, little-endian
// words) that the library reads and writes: the whole image's, those of port p's area (600
// bytes apart) and those of NVM function i's area (80 bytes apart). A field is `width` bits from
// `shift` of the word at `offset` (for port 0 and function 0).

#include <cstdint>
#include <cstring>

inline constexpr std::uint32_t kNvmCfg1Size = 4240;
inline constexpr std::uint32_t kNvmCfg1Words = kNvmCfg1Size / 4;
inline constexpr std::uint32_t kNvmCfg1Ports = 4;
inline constexpr std::uint32_t kNvmCfg1Functions = 16;
inline constexpr std::uint32_t kNvmCfg1Type = 10;  // its image type in the NVM directory

struct Cfg1Field {
  std::uint32_t offset;
  std::uint8_t shift;
  std::uint8_t width;
};

// The whole image.
inline constexpr Cfg1Field kCfgMfMode{0, 4, 8};  // 1 single function, 3 partitions, 7 Tkmo, 6, 8
inline constexpr Cfg1Field kCfgSriov{0, 29, 1};
inline constexpr Cfg1Field kCfgPortMode{44, 0, 8};
inline constexpr Cfg1Field kCfgDeviceCaps{136, 0, 5};  // Ethernet, FCoE, iSCSI, RoCE, iWARP
inline constexpr Cfg1Field kCfgRemovedOptionSeq{164, 0, 32};
// Port p (+ 600p).
inline constexpr std::uint32_t kCfgPortStride = 600;
inline constexpr Cfg1Field kPortFlags{568, 20, 4};
inline constexpr Cfg1Field kPortShutdown{576, 2, 1};
inline constexpr Cfg1Field kPortSpeedCap{580, 0, 32};
inline constexpr Cfg1Field kPortLink{584, 0, 32};
inline constexpr Cfg1Field kPortFlowControl{584, 4, 3};  // bit 0 auto-negotiation, 1 receive, 2 transmit
inline constexpr Cfg1Field kPortPhyCfg{588, 0, 32};
inline constexpr Cfg1Field kPortPhyCfgUpper{588, 16, 16};  // the 16 bits at 590
inline constexpr Cfg1Field kPortExtPhy{596, 0, 32};
inline constexpr Cfg1Field kPortExtSpeedCap{704, 16, 16};  // the 16 bits at 706
inline constexpr std::uint32_t kPortMacUpper = 612;
inline constexpr std::uint32_t kPortMacLower = 616;
// NVM function i (+ 80i).
inline constexpr std::uint32_t kCfgFunctionStride = 80;
inline constexpr std::uint32_t kFuncMacUpper = 2960;
inline constexpr std::uint32_t kFuncMacLower = 2964;
inline constexpr Cfg1Field kFuncPersonality{2980, 19, 4};  // 0 Ethernet, 1 iSCSI, 2 FCoE
inline constexpr Cfg1Field kFuncMinBw{2980, 23, 8};
inline constexpr Cfg1Field kFuncVfCount{2984, 0, 7};
inline constexpr Cfg1Field kFuncMaxBw{2984, 18, 8};
inline constexpr Cfg1Field kFuncHidden{2984, 26, 1};
inline constexpr std::uint32_t kFuncNodeName = 2988;  // two words each
inline constexpr std::uint32_t kFuncPortName = 2996;
inline constexpr Cfg1Field kFuncCaps{3004, 17, 8};  // Ethernet, FCoE, iSCSI, RDMA
inline constexpr Cfg1Field kFuncRdma{3008, 0, 2};   // bit 0 RoCE, bit 1 iWARP

constexpr std::uint32_t PortArea(std::uint32_t p) { return kCfgPortStride * p; }
constexpr std::uint32_t FunctionArea(std::uint32_t i) { return kCfgFunctionStride * i; }

inline std::uint32_t Cfg1Word(const std::uint8_t* cfg, std::uint32_t offset) {
  std::uint32_t v = 0;
  std::memcpy(&v, cfg + offset, sizeof v);
  return v;
}
inline void SetCfg1Word(std::uint8_t* cfg, std::uint32_t offset, std::uint32_t value) {
  std::memcpy(cfg + offset, &value, sizeof value);
}

constexpr std::uint32_t FieldMask(Cfg1Field f) {
  return f.width == 32 ? 0xFFFFFFFFu : ((1u << f.width) - 1) << f.shift;
}
inline std::uint32_t Cfg1Get(const std::uint8_t* cfg, Cfg1Field f, std::uint32_t area = 0) {
  return (Cfg1Word(cfg, f.offset + area) & FieldMask(f)) >> f.shift;
}
// Stores the value's low bits in the field; true when the field changed.
inline bool Cfg1Set(std::uint8_t* cfg, Cfg1Field f, std::uint32_t value, std::uint32_t area = 0) {
  const std::uint32_t old = Cfg1Word(cfg, f.offset + area);
  const std::uint32_t word = (old & ~FieldMask(f)) | ((value << f.shift) & FieldMask(f));
  SetCfg1Word(cfg, f.offset + area, word);
  return word != old;
}
// Stores a whole word; true when it changed.
inline bool Cfg1SetWord(std::uint8_t* cfg, std::uint32_t offset, std::uint32_t value) {
  const bool changed = Cfg1Word(cfg, offset) != value;
  SetCfg1Word(cfg, offset, value);
  return changed;
}
