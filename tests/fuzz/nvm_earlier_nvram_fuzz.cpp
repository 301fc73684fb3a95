// The NVRAM tool's readers of earlier-family NVRAM: the bytes as the VPD image of a 10G NVRAM
// (read, shown and written field by field) and as the blocks of a second-gigabit NVRAM (the
// configuration record read, a feature written back). Nothing is read outside the NVRAM and
// every answer is a status of the routines.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "fwtool/nvm/feature_settings.h"
#include "fwtool/nvm/image_manager.h"
#include "fwtool/nvm/image_table.h"
#include "fwtool/nvm/legacy_nvm.h"
#include "fwtool/nvm/vpd_fields.h"
#include "memory_nvram.h"
#include "vykmapi/vykmapi.h"

using skelder::fuzz::Check;
namespace nvm = skelder::fwtool::nvm;
using nvm::testing::MemoryNvram;

namespace {

// Calls a Tcl command procedure directly, with the first word standing for the command's name. New
// Tcl objects start with a reference count of zero, so each is held before the call; otherwise a
// command that takes and drops a reference would free it while objs still points to it.
int Run(int (*command)(ClientData, Tcl_Interp*, int, Tcl_Obj* const[]), Tcl_Interp* interp,
        std::initializer_list<const char*> words) {
  std::vector<Tcl_Obj*> objs;
  for (const char* w : words) {
    objs.push_back(Tcl_NewStringObj(w, -1));
    Tcl_IncrRefCount(objs.back());
  }
  const int status = command(nullptr, interp, static_cast<int>(objs.size()), objs.data());
  for (Tcl_Obj* o : objs) Tcl_DecrRefCount(o);
  return status;
}

void VpdImage(const std::uint8_t* data, std::size_t size) {
  MemoryNvram m(nvm::testing::TenGigNvram(), kNicTenGig, 0x1662);
  const std::vector<std::uint8_t> image(data, data + std::min<std::size_t>(size, 4096));
  // A refused image ends the run here, so the field commands below work only on an image that was
  // accepted.
  if (nvm::UpgradeImage(image, nvm::FindImageByName(kNicTenGig, "VPD"), false, true, false) != 0) return;
  m.Toe("IS_VPD_IMAGE", "1");
  // A braced list is evaluated left to right, so both reads and the show see the image before the
  // two writes change it. All five commands have run before the first status is checked.
  for (const int s : {Run(nvm::vpd_read_field, m.interp(), {"read", "PN"}),
                      Run(nvm::vpd_read_field, m.interp(), {"read", "YB"}),
                      Run(nvm::vpd_show_info, m.interp(), {"show"}),
                      Run(nvm::vpd_write_field, m.interp(), {"write", "V7", "fuzz"}),
                      Run(nvm::vpd_write_field, m.interp(), {"write", "PRODUCT_NAME", "a longer fuzz name"})}) {
    Check(s == TCL_OK || s == TCL_ERROR, "a Tcl status");
  }
}

void GigabitBlocks(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> image(0x2000, 0);
  std::copy(data, data + std::min(size, image.size()), image.begin());
  MemoryNvram m(image, kNicGigabit, 0x163D);
  // The first two bytes pick the settings and are also NVRAM content. The board number is passed
  // as decimal text: a first byte of 0x01 gives "5693", and 0x00 or no byte gives "5691".
  m.Toe("BOARD", std::to_string(size > 0 && (data[0] & 1) != 0 ? 0x163D : 0x163B));
  m.Toe("PORT0", size > 1 && (data[1] & 1) != 0 ? "1" : "0");
  nvm::nvm_cfg_info cfg{};
  const int read = nvm::nvm_read_cfg_info(m.context(), &cfg);
  Check(read == 0 || read == 1, "a read status");
  nvm::nvm_feature_setting s{};
  s.code = 0x2000000;
  s.data = reinterpret_cast<const std::uint8_t*>("V0");
  // The feature is set after the configuration read, so that read sees the input unaltered, while
  // the shows below run on whatever the set left.
  const int set = nvm::nvm_set_feature(&s, m.context());
  Check(set == 0 || set == 1, "a feature status");
  Check(m.bytes().size() == image.size(), "the NVRAM keeps its size");
  for (const std::uint64_t selector : {0u, 0x8000u}) {
    s.value = selector;
    nvm::nvm_show_feature(&s, m.context());
  }
  nvm::nvm_write_image(m.interp(), data, static_cast<std::uint32_t>(std::min<std::size_t>(size, 64)), 0x10000000);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The top bit of the first byte picks the reader and the byte is then dropped: 0x80 goes to the
  // VPD path, 0x7F to the gigabit one. A one-byte input passes on an empty range.
  if ((data[0] & 0x80) != 0) {
    VpdImage(data + 1, size - 1);
  } else {
    GigabitBlocks(data + 1, size - 1);
  }
  return 0;
}
