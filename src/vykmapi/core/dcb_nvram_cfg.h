#pragma once
// The DCB record the NVRAM DCBX readers and writers of the chip layers take, and the advanced
// parameter "DCBX" with them.

#include <cstdint>

// The DCB record the NVRAM DCBX readers and writers of the chip layers take.
struct DcbNvramCfg {
  std::uint32_t version;  // 1
  std::uint32_t mode;
};
