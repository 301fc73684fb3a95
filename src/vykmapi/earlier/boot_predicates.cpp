#include "vykmapi/earlier/boot_predicates.h"

#include "vykmapi/base/adapter_list.h"
#include "vykmapi/core/entry.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/vykmapi.h"

namespace {

constexpr std::uint32_t kBoot = 0x8;
constexpr std::uint32_t kIscsiNicBoot = 0x800;
constexpr std::uint32_t kIscsiHbaBoot = 0x400;
constexpr std::uint32_t kFcoeBoot = 0x4000;
// A further child function type that IsBootDevRecord answers from its parent.
constexpr std::uint32_t kNicOtherChild = 101;

// The boot flags of the handle's function (of its parent for a child); false when not found.
bool BootFlags(const char* routine, std::uint32_t handle, std::uint32_t* flags) {
  LibraryLock lock;
  AdapterRecord copy;
  for (AdapterList* list : {&pelmapi.phy_list, &pelmapi.iscsi_list, &pelmapi.fcoe_list}) {
    if (AdapterRecord* rec = FindAdapterByHandle(handle, list->head, &copy)) {
      const AdapterRecord* owner = rec->parent != nullptr ? rec->parent : rec;
      *flags = owner->supported_flag;
      return true;
    }
  }
  MapiDebugPrint(kLogError, "%s() invalid adapter handle\r\n", routine);
  return false;
}

std::uint32_t Test(const char* routine, std::uint32_t handle, bool (*boots)(std::uint32_t flags)) {
  std::uint32_t flags = 0;
  if (!BootFlags(routine, handle, &flags)) return VYKMAPI_INVALID_HANDLE;
  return boots(flags) ? 1 : 0;
}

}  // namespace

std::uint32_t IsBootDev(std::uint32_t handle) {
  return Test("IsBootDev", handle, [](std::uint32_t f) { return (f & (kBoot | kFcoeBoot)) != 0; });
}

std::uint32_t IsISCSIBootDevNDIS(std::uint32_t handle) {
  return Test("IsISCSIBootDevNDIS", handle,
              [](std::uint32_t f) { return (f & kBoot) != 0 && (f & kIscsiNicBoot) != 0; });
}

std::uint32_t IsISCSIBootDevHBA(std::uint32_t handle) {
  return Test("IsISCSIBootDevHBA", handle,
              [](std::uint32_t f) { return (f & kBoot) != 0 && (f & kIscsiHbaBoot) != 0; });
}

std::uint32_t IsFcoeBootDevHBA(std::uint32_t handle) {
  return Test("IsFcoeBootDevHBA", handle, [](std::uint32_t f) { return (f & kFcoeBoot) != 0; });
}

std::uint32_t IsBootDevRecord(const AdapterRecord* rec) {
  switch (rec->info.nic_type) {
    case kNicOtherChild:
    case kNicIscsiChild:
    case kNicFcoeChild:
      if (rec->parent != nullptr) rec = rec->parent;
      break;
    default: break;
  }
  return (rec->supported_flag & (kBoot | kFcoeBoot)) != 0 ? 1 : 0;
}
