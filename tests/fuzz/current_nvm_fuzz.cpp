// The current family's readers of chip and flash bytes on a driver that answers anything: the
// input is both the flash (an NVM read of offset o gives input byte o, wrapping) and the chip
// memory (a register read of address a gives the input word at a's place, wrapping). The NVM
// directory, image lookup, port identification, the image way's option read and the partition
// record read then run over it, within one device snapshot as a command's reads do (the second
// identification answers from the kept blocks: each reads the NVM_CFG1 copy and the public
// area word by word).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>


#include "fuzz_input.h"
#include "host_replies.h"
#include "platform/backend.h"
#include "vykmapi/current/nic_partition.h"
#include "vykmapi/current/nvm_directory.h"
#include "vykmapi/current/nvm_options.h"
#include "vykmapi/current/port_identity.h"
#include "vykmapi/base/device_snapshot.h"
#include "vykmapi/native_access/vyk_native.h"

namespace {

constexpr const char* kName = "vmnic0";

class CurrentChipReplies : public skelder::fuzz::HostReplies {
 public:
  // An empty input reads as one zero byte.
  CurrentChipReplies(const std::uint8_t* data, std::size_t size)
      : bytes_(size == 0 ? std::vector<std::uint8_t>(1, 0) : std::vector<std::uint8_t>(data, data + size)) {}
  const char* Name() const override { return "fuzz current chip"; }
  int MgmtInit(const vmk_MgmtApiSignature* signature, std::uint64_t, vmk_MgmtUserHandle* handle) override {
    if (std::strncmp(signature->name.string, "reviduv", sizeof signature->name.string) != 0) return VMK_NOT_FOUND;
    *handle = 1;
    return VMK_OK;
  }
  int MgmtGetInstances(vmk_MgmtUserHandle, vmk_MgmtInstances* instances) override {
    std::memset(instances, 0, sizeof *instances);
    instances->numInstances = 1;
    instances->instanceId[0] = 0x1000;
    std::memcpy(instances->instanceName[0].string, kName, std::strlen(kName));
    return VMK_OK;
  }
  int MgmtInvoke(vmk_MgmtUserHandle, std::uint64_t, std::uint64_t callback, std::uint32_t count,
                 void* const* params) override {
    if (count < 1 || params[0] == nullptr) return VMK_BAD_PARAM;
    auto* block = static_cast<std::uint8_t*>(params[0]);
    if (callback == 16) return Command(block);
    if (callback == 23) return Nvm(block);
    return VMK_NOT_IMPLEMENTED;
  }
  int MgmtDestroy(vmk_MgmtUserHandle) override { return VMK_OK; }

 private:
  std::uint8_t Byte(std::uint64_t at) const { return bytes_[at % bytes_.size()]; }
  static std::uint32_t U32(const std::uint8_t* p) {
    std::uint32_t v = 0;
    std::memcpy(&v, p, 4);
    return v;
  }
  static void Put(std::uint8_t* p, std::uint32_t v) { std::memcpy(p, &v, 4); }

  // Register reads (command 3) answer input words; every other command fails.
  int Command(std::uint8_t* block) {
    if (U32(block) != 3) {
      Put(block + 20, 1);
      return VMK_OK;
    }
    std::uint64_t address = 0;
    std::memcpy(&address, block + 8, 8);
    std::uint32_t word = 0;
    for (int i = 0; i < 4; ++i) word |= std::uint32_t{Byte(address + static_cast<std::uint64_t>(i))} << (8 * i);
    Put(block + 20, 0);
    Put(block + 24, word);
    Put(block + 16, 4);
    return VMK_OK;
  }
  // NVM reads (0x50000, at most 4 KiB) answer input bytes; upgrade commands are taken.
  int Nvm(std::uint8_t* block) {
    const std::uint32_t command = U32(block), offset = U32(block + 4), length = U32(block + 8);
    std::uint64_t address = 0;
    std::memcpy(&address, block + 36, 8);
    Put(block + 28, 0);
    Put(block + 16, 0x10000);
    if (command != 0x50000) return VMK_OK;
    if (length > 4096 || address == 0) {
      Put(block + 28, 1);
      return VMK_OK;
    }
    auto* out = reinterpret_cast<std::uint8_t*>(static_cast<std::uintptr_t>(address));
    for (std::uint32_t i = 0; i < length; ++i) out[i] = Byte(std::uint64_t{offset} + i);
    return VMK_OK;
  }

  std::vector<std::uint8_t> bytes_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 16)) return 0;
  skelder::fuzz::PrivateHostRoot();
  CurrentChipReplies replies(data, size);
  skelder::platform::ScopedBackend scoped(replies);
  vyk_native_init_handle();
  OpenDeviceSnapshot();

  std::uint32_t* dir = nullptr;
  const std::uint32_t status = alloc_and_get_nvm_dir(kName, &dir);
  std::uint32_t offset = 0, length = 0, index = 0;
  if (status == 0) nvm_find_image_and_index(kName, 10, &offset, &length, &index, dir);
  std::free(dir);
  nvm_find_image(kName, 7, &offset, &length);

  AdapterRecord rec{};
  std::strcpy(rec.service_name, kName);
  rec.info.nic_type = kNicCurrent;
  rec.flags = size % 2 == 0 ? kFlagLka : kFlagWkb;
  rec.function_no = size % 8;
  rec.link_state = kLinkUp;
  UpdateNuxxAdapterInfo(&rec);
  skelder::fuzz::Check(rec.uMaxPhyPorts == 1 || rec.uMaxPhyPorts == 2 || rec.uMaxPhyPorts == 4,
                       "identification leaves one, two or four ports");

  NvmCfgOption options[3] = {};
  options[0].option_id = 27;
  options[1].option_id = 239;
  options[1].entity = 3;
  options[2].option_id = 145;
  vyk_legacy_get_nvm_cfg_list(&rec, 3, options);
  NUXX_NIC_PART_CFG cfg{};
  cfg.version = 8;
  GetNUXXNicPartCfg(&rec, &cfg);
  CloseDeviceSnapshot();
  vyk_native_uninit_handle();
  return 0;
}
