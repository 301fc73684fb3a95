#include "vykmapi/current/nvm_options.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "vykmapi/core/device_change.h"
#include "vykmapi/current/nvm_cfg1.h"
#include "vykmapi/current/nvm_directory.h"
#include "vykmapi/current/secure_nvm.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/native_access/native_family.h"
#include "vykmapi/native_access/vyk_native.h"

namespace {

constexpr std::uint16_t kCloseOption = 9;
constexpr std::uint32_t kCloseLength = 4;
constexpr std::uint32_t kDriverStatusBusy = 3;
constexpr std::uint32_t kRestoreFlags = 0x21;

std::uint32_t Words(std::uint32_t length) { return (length + 3) / 4; }

// The options the image path knows: where each lies in port p's area (or, for an option of the
// whole adapter, in the image), and its length.
struct ImageOption {
  std::uint32_t id;
  Cfg1Field field;
  std::uint32_t length;
  bool writable;
  bool ofPort = true;
};
constexpr ImageOption kImageOptions[] = {
    {20, {568, 8, 8}, 1, true},   {26, {568, 16, 4}, 1, true},  {27, {580, 0, 16}, 2, false},
    {29, {584, 0, 4}, 1, true},   {31, {584, 7, 4}, 1, true},   {145, {584, 17, 3}, 1, true},
    {212, {584, 20, 3}, 1, true}, {239, {584, 23, 1}, 1, true}, {272, {624, 16, 1}, 1, true},
    // The port mode of the port-mode boards, which take this path.
    {38, kCfgPortMode, 1, true, false},
};

const ImageOption* FindImageOption(std::uint32_t id) {
  for (const ImageOption& o : kImageOptions) {
    if (o.id == id) return &o;
  }
  return nullptr;
}

// The area of an entry's option: its port's (the entity), or the image's.
std::uint32_t AreaOf(const ImageOption& o, std::uint32_t entity) { return o.ofPort ? PortArea(entity) : 0; }

// The NVM's NVM_CFG1 image.
std::uint32_t ReadImage(AdapterRecord* rec, const char* routine, std::uint8_t* image) {
  std::uint32_t offset = 0, length = 0;
  if (std::uint32_t s = nvm_find_image(rec->service_name, kNvmCfg1Type, &offset, &length); s != 0) {
    MapiDebugPrint(kLogError, "%s() nvm_find_image() failed\r\n", routine);
    return s;
  }
  return secure_nvm_read(rec->service_name, offset, kNvmCfg1Size, image, 1);
}

// The image path takes the entity as a port of the image's four port areas.
bool PortEntity(const char* routine, std::uint32_t entity) {
  if (entity < kNvmCfg1Ports) return true;
  MapiDebugPrint(kLogError, "%s() entity %u is not a port\r\n", routine, entity);
  return false;
}

// The value a set entry gives: its first bytes (at most four of them), least significant first.
std::uint32_t EntryValue(const NvmCfgOption& e) {
  const std::uint32_t n = e.size == 0 ? 1 : (e.size < 4 ? e.size : 4);
  std::uint32_t v = 0;
  for (std::uint32_t i = 0; i < n; ++i) v |= std::uint32_t{e.data[i]} << (8 * i);
  return v;
}

}  // namespace

// Driver path ------------------------------------------------------------------------------

std::uint32_t vyk_lkp_get_nvm_cfg_option_length_list(AdapterRecord* rec, std::uint32_t count,
                                                     NvmCfgOptionLength* list) {
  if (list == nullptr) {
    MapiDebugPrint(kLogError, "vyk_lkp_get_nvm_cfg_option_length_list() NULL list\n");
    return VYKMAPI_INVALID_PARAMETER;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t length = 0;
    const auto id = static_cast<std::uint16_t>(list[i].option_id);
    if (std::uint32_t s = vyk_native_get_nvm_cfg_length(rec->service_name, id, &length); s != 0) {
      MapiDebugPrint(kLogError, "vyk_native_get_nvm_cfg_length() failed with [%u] for OptionID %u\n", s, list[i].option_id);
      return s;
    }
    list[i].size = length;
  }
  return VYKMAPI_OK;
}

std::uint32_t vyk_lkp_get_nvm_cfg_option(AdapterRecord* rec, std::uint16_t option, std::uint16_t flags,
                                         std::uint8_t entity, std::uint8_t* value, std::uint32_t length) {
  if (length == 0) return VYKMAPI_OK;
  const std::uint32_t words = Words(length);
  std::unique_ptr<std::uint32_t[]> buffer(new (std::nothrow) std::uint32_t[words]());
  if (!buffer) return VYKMAPI_MEMALLOC;
  for (std::uint32_t k = 0; k < words; ++k) {
    std::uint32_t s = vyk_lkp_get_nvm_cfg_option_internal(rec->service_name, option, flags, entity, 4 * k, &buffer[k]);
    if (s != 0) {
      MapiDebugPrint(kLogError, "vyk_lkp_get_nvm_cfg_option() vyk_lkp_get_nvm_cfg_option_internal() Failed %u", s);
      return s;
    }
    if (length > 4) flags = static_cast<std::uint16_t>(flags & ~kOptionFirst);
  }
  std::memcpy(value, buffer.get(), length);
  return VYKMAPI_OK;
}

std::uint32_t vyk_lkp_get_nvm_cfg_list(AdapterRecord* rec, std::uint32_t count, NvmCfgOption* list) {
  std::uint8_t close[kCloseLength] = {};
  if (count == 0) return vyk_lkp_get_nvm_cfg_option(rec, kCloseOption, kOptionLast, 0, close, kCloseLength);
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t length = 0;
    const auto id = static_cast<std::uint16_t>(list[i].option_id);
    if (std::uint32_t s = vyk_native_get_nvm_cfg_length(rec->service_name, id, &length); s != 0) {
      MapiDebugPrint(kLogError, "vyk_lkp_get_nvm_cfg_option_length() Getlength %u for %u ", s, list[i].option_id);
      return s;
    }
    list[i].size = length;
    if (length > kOptionValueSize) {
      MapiDebugPrint(kLogError, "vyk_lkp_get_nvm_cfg_list() option %u length %u does not fit\n", list[i].option_id,
                     length);
      return VYKMAPI_INVALID_PARAMETER;
    }
  }
  std::uint32_t failed = VYKMAPI_OK;
  for (std::uint32_t i = 0; i < count && failed == VYKMAPI_OK; ++i) {
    std::uint8_t value[kOptionValueSize] = {};
    const auto flags = static_cast<std::uint16_t>(i == 0 ? kOptionEntity | kOptionFirst : kOptionEntity);
    failed = vyk_lkp_get_nvm_cfg_option(rec, static_cast<std::uint16_t>(list[i].option_id), flags,
                                        static_cast<std::uint8_t>(list[i].entity), value, list[i].size);
    if (failed != VYKMAPI_OK) {
      MapiDebugPrint(kLogError, "vyk_lkp_get_nvm_cfg_list() vyk_lkp_get_nvm_cfg_option() failed %u", failed);
    } else {
      std::memcpy(list[i].data, value, list[i].size);
    }
  }
  const std::uint32_t closed = vyk_lkp_get_nvm_cfg_option(rec, kCloseOption, kOptionLast, 0, close, kCloseLength);
  return failed != VYKMAPI_OK ? failed : closed;
}

std::uint32_t vyk_lkp_set_nvm_cfg_option(AdapterRecord* rec, std::uint16_t option, std::uint16_t flags,
                                         std::uint8_t entity, const std::uint8_t* value, std::uint32_t length,
                                         std::uint32_t last) {
  if (value == nullptr) return VYKMAPI_INVALID_PARAMETER;
  const std::uint32_t words = Words(length);
  std::unique_ptr<std::uint32_t[]> buffer(new (std::nothrow) std::uint32_t[words]());
  if (!buffer) return VYKMAPI_MEMALLOC;
  std::memcpy(buffer.get(), value, length);
  for (std::uint32_t k = 0; k < words; ++k) {
    std::uint16_t f = flags;
    if (length > 4) {
      const bool last_word = k + 1 == words;
      if (k > 0) f = static_cast<std::uint16_t>(f & ~kOptionFirst);
      // Commit and last belong to the option's last word only.
      if (!last_word) f = static_cast<std::uint16_t>(f & ~(kOptionLast | kOptionCommit));
      if (last_word && last != 0) f = static_cast<std::uint16_t>(f | kOptionLast | kOptionCommit);
    }
    std::uint32_t s = vyk_lkp_set_nvm_cfg_option_internal(rec->service_name, option, f, entity, buffer[k], 4 * k);
    if (s != 0) {
      MapiDebugPrint(kLogError, "vyk_lkp_set_nvm_cfg_option() vyk_lkp_set_nvm_cfg_option_internal failed %u", s);
      return s;
    }
  }
  return VYKMAPI_OK;
}

std::uint32_t vyk_lkp_set_nvm_cfg_list(AdapterRecord* rec, std::uint32_t count, NvmCfgOption* list) {
  if (count == 0) return VYKMAPI_OK;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (list[i].size > kOptionValueSize) {
      MapiDebugPrint(kLogError, "vyk_lkp_set_nvm_cfg_list() option %u size %u does not fit\n", list[i].option_id,
                     list[i].size);
      return VYKMAPI_INVALID_PARAMETER;
    }
  }
  // One store of a device change: the driver takes the list whole with its last entry's commit.
  ChangeTarget target{"options", kLkpOptionsFamily, rec->function_no, {}};
  std::vector<std::uint8_t> given;
  for (std::uint32_t i = 0; i < count; ++i) {
    target.numbers.insert(target.numbers.end(), {list[i].option_id, list[i].entity, list[i].size});
    given.insert(given.end(), list[i].data, list[i].data + list[i].size);
  }
  return DeviceStore(rec, target, given, [&] {
    for (std::uint32_t i = 0; i < count; ++i) {
      const bool last = i + 1 == count;
      std::uint16_t flags = i == 0 ? kOptionEntity | kOptionFirst : kOptionEntity;
      if (last) flags = count > 1 ? 0x1C : 0x1E;
      std::uint8_t value[kOptionValueSize] = {};
      std::memcpy(value, list[i].data, list[i].size);
      std::uint32_t s = vyk_lkp_set_nvm_cfg_option(rec, static_cast<std::uint16_t>(list[i].option_id), flags,
                                                   static_cast<std::uint8_t>(list[i].entity), value, list[i].size,
                                                   last ? 1 : 0);
      if (s != VYKMAPI_OK) {
        MapiDebugPrint(kLogError, "vyk_lkp_set_nvm_cfg_list() vyk_lkp_set_nvm_cfg_option() failed %u", s);
        return s;
      }
    }
    return static_cast<std::uint32_t>(VYKMAPI_OK);
  });
}

std::uint32_t vyk_lkp_store_option_words(AdapterRecord* rec, std::span<const NvmOptionWord> words,
                                         const std::function<std::uint32_t()>& send) {
  ChangeTarget target{"options", kLkpOptionWordsFamily, rec->function_no, {}};
  std::vector<std::uint8_t> given;
  for (const NvmOptionWord& w : words) {
    target.numbers.insert(target.numbers.end(), {w.option, w.entity});
    // The write gives the whole word; the option keeps as many of its bytes as it is wide.
    given.push_back(4);
    for (int b = 0; b < 4; ++b) given.push_back(static_cast<std::uint8_t>(w.value >> (8 * b)));
  }
  return DeviceStore(rec, target, given, send);
}

std::uint32_t vyk_lkp_store_option_word(AdapterRecord* rec, const NvmOptionWord& word, std::uint16_t flags) {
  return vyk_lkp_store_option_words(rec, std::span<const NvmOptionWord>(&word, 1), [&] {
    return vyk_lkp_set_nvm_cfg_option_internal(rec->service_name, word.option, flags, word.entity, word.value, 0);
  });
}

std::uint32_t vyk_lkp_restore_nvm_cfg_default(AdapterRecord* rec) {
  MapiDebugPrint(kLogInfo, "vyk_lkp_restore_nvm_cfg_default Flags are 0x%X\n", kRestoreFlags);
  const std::uint32_t s = vyk_lkp_native_set_nvm_cfg_default(rec->service_name);
  MapiDebugPrint(kLogInfo, "vyk_lkp_restore_nvm_cfg_default vyk_lkp_native_set_nvm_cfg_default() returns %u", s);
  return s == kDriverStatusBusy ? VYKMAPI_FEATURE_NOT_AVAILABLE : s;
}

// Image path -------------------------------------------------------------------------------

std::uint32_t vyk_legacy_get_nvm_cfg_length_list(AdapterRecord*, std::uint32_t count, NvmCfgOptionLength* list) {
  for (std::uint32_t i = 0; i < count; ++i) {
    const ImageOption* o = FindImageOption(list[i].option_id);
    list[i].size = o != nullptr ? o->length : 0;
    if (o == nullptr) MapiDebugPrint(kLogError, "vyk_legacy_get_nvm_cfg_length_list unsupported option id %u", list[i].option_id);
  }
  return VYKMAPI_OK;
}

std::uint32_t vyk_legacy_get_nvm_cfg_list(AdapterRecord* rec, std::uint32_t count, NvmCfgOption* list) {
  for (std::uint32_t i = 0; i < count; ++i) {
    const ImageOption* o = FindImageOption(list[i].option_id);
    if ((o == nullptr || o->ofPort) && !PortEntity("vyk_legacy_get_nvm_cfg_list", list[i].entity)) {
      return VYKMAPI_INVALID_PARAMETER;
    }
  }
  std::uint8_t image[kNvmCfg1Size] = {};
  if (std::uint32_t s = ReadImage(rec, "vyk_legacy_get_nvm_cfg_list", image); s != 0) return s;
  for (std::uint32_t i = 0; i < count; ++i) {
    NvmCfgOption& e = list[i];
    const ImageOption* o = FindImageOption(e.option_id);
    if (o == nullptr) {
      e.size = 0;
      MapiDebugPrint(kLogError, "vyk_legacy_get_nvm_cfg_list() unsupported option id %u", e.option_id);
      continue;
    }
    const std::uint32_t v = Cfg1Get(image, o->field, AreaOf(*o, e.entity));
    e.size = o->length;
    for (std::uint32_t b = 0; b < o->length; ++b) e.data[b] = static_cast<std::uint8_t>(v >> (8 * b));
  }
  return VYKMAPI_OK;
}

std::uint32_t vyk_legacy_set_nvm_cfg_list(AdapterRecord* rec, std::uint32_t count, NvmCfgOption* list) {
  for (std::uint32_t i = 0; i < count; ++i) {
    const NvmCfgOption& e = list[i];
    const ImageOption* o = FindImageOption(e.option_id);
    if (o == nullptr || !o->writable) continue;
    if (o->ofPort && !PortEntity("vyk_legacy_set_nvm_cfg_list", e.entity)) return VYKMAPI_INVALID_PARAMETER;
    if (EntryValue(e) > (FieldMask(o->field) >> o->field.shift)) {
      MapiDebugPrint(kLogError, "vyk_legacy_set_nvm_cfg_list() value 0x%X of option id %u is wider than its field\r\n",
                     EntryValue(e), e.option_id);
      return VYKMAPI_INVALID_PARAMETER;
    }
  }
  std::uint8_t image[kNvmCfg1Size] = {};
  if (std::uint32_t s = ReadImage(rec, "vyk_legacy_set_nvm_cfg_list", image); s != 0) {
    MapiDebugPrint(kLogError, "vyk_legacy_set_nvm_cfg_list secure_nvm_read() failed ret %u\r\n", s);
    return s;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    NvmCfgOption& e = list[i];
    const ImageOption* o = FindImageOption(e.option_id);
    if (o == nullptr || !o->writable) {
      e.size = 0;
      MapiDebugPrint(kLogError, "vyk_legacy_set_nvm_cfg_list() unsupported option id %u", e.option_id);
      continue;
    }
    Cfg1Set(image, o->field, e.data[0], AreaOf(*o, e.entity));
  }
  std::uint32_t s = nvm_store_cfg(rec->service_name, "-cfg", image, kNvmCfg1Size);
  if (s != 0) MapiDebugPrint(kLogError, "vyk_legacy_set_nvm_cfg_list() nvm_store_cfg() failed\r\n");
  return s;
}
