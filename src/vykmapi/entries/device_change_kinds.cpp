// The kinds of store a device change records (core/device_change.h), each with its family's own
// reader and the store that gives the target a content again: the earlier families' NVRAM ranges,
// the current family's NVM images and the Lkp edition's option lists and option words.

#include "vykmapi/entries/device_change_kinds.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "vykmapi/core/device_change.h"
#include "vykmapi/core/library_state.h"
#include "vykmapi/current/chip_access.h"
#include "vykmapi/current/nvm_cfg1.h"
#include "vykmapi/current/nvm_directory.h"
#include "vykmapi/current/nvm_options.h"
#include "vykmapi/current/secure_nvm.h"
#include "vykmapi/earlier/nvram_access.h"
#include "vykmapi/entries/perm_mac_readers.h"
#include "vykmapi/gigabit/kwad.h"
#include "vykmapi/native_access/native_family.h"
#include "vykmapi/ten_gig/ten_gig_nvm.h"
#include "vykmapi/vykmapi.h"

namespace {

constexpr std::uint32_t kNvmCfg1Type = 10;

// ---- NVRAM ranges: numbers {offset, piece} ----------------------------------------------------

using NvramRead = std::uint32_t (*)(AdapterRecord*, std::uint32_t, std::uint8_t*, std::uint32_t);
using NvramWrite = std::uint32_t (*)(AdapterRecord*, std::uint32_t, std::uint8_t*, std::uint32_t);

std::uint32_t ReadRange(NvramRead read, AdapterRecord* rec, const ChangeTarget& t, std::size_t length,
                        std::optional<std::vector<std::uint8_t>>* content) {
  if (t.numbers.size() != 2 || t.numbers[0] > UINT32_MAX || length > UINT32_MAX - t.numbers[0]) {
    return VYKMAPI_INVALID_PARAMETER;
  }
  std::vector<std::uint8_t> bytes(length);
  if (length != 0) {
    if (const std::uint32_t s = read(rec, static_cast<std::uint32_t>(t.numbers[0]), bytes.data(),
                                     static_cast<std::uint32_t>(length));
        s != VYKMAPI_OK) {
      return s;
    }
  }
  *content = std::move(bytes);
  return VYKMAPI_OK;
}

std::uint32_t WriteRange(NvramWrite write, AdapterRecord* rec, const ChangeTarget& t,
                         const std::vector<std::uint8_t>& content) {
  if (t.numbers.size() != 2 || t.numbers[0] > UINT32_MAX || content.size() > UINT32_MAX - t.numbers[0]) {
    return VYKMAPI_INVALID_PARAMETER;
  }
  std::vector<std::uint8_t> copy(content);  // a 10G write reverses its buffer
  return write(rec, static_cast<std::uint32_t>(t.numbers[0]), copy.data(), static_cast<std::uint32_t>(copy.size()));
}

std::uint32_t TzraRead(AdapterRecord* rec, std::uint32_t offset, std::uint8_t* out, std::uint32_t length) {
  return BTzraReadEeprom(rec, offset, out, length);
}
std::uint32_t TzraWrite(AdapterRecord* rec, std::uint32_t offset, std::uint8_t* bytes, std::uint32_t length) {
  return BTzraWriteEeprom(rec, offset, bytes, length);
}
std::uint32_t RuvoRead(AdapterRecord* rec, std::uint32_t offset, std::uint8_t* out, std::uint32_t length) {
  return RuvoReadEeprom(rec, offset, out, length);
}
std::uint32_t RuvoWrite(AdapterRecord* rec, std::uint32_t offset, std::uint8_t* bytes, std::uint32_t length) {
  return RuvoWriteEeprom(rec, offset, bytes, length);
}
std::uint32_t KwadWrite(AdapterRecord* rec, std::uint32_t offset, std::uint8_t* bytes, std::uint32_t length) {
  return BKwadWriteEeprom(rec, offset, bytes, length);
}

template <NvramRead R>
std::uint32_t RangeReader(AdapterRecord* rec, const ChangeTarget& t, std::size_t length,
                          std::optional<std::vector<std::uint8_t>>* content) {
  return ReadRange(R, rec, t, length, content);
}
template <NvramWrite W>
std::uint32_t RangeRestorer(AdapterRecord* rec, const ChangeTarget& t, const std::vector<std::uint8_t>& content) {
  return WriteRange(W, rec, t, content);
}

// ---- Current-family NVM images: numbers {type} ------------------------------------------------

bool ImageType(const ChangeTarget& t, std::uint32_t* type) {
  if (t.numbers.size() != 1 || t.numbers[0] > UINT32_MAX) return false;
  *type = static_cast<std::uint32_t>(t.numbers[0]);
  return true;
}

std::uint32_t ImageRead(AdapterRecord* rec, const ChangeTarget& t, std::size_t,
                        std::optional<std::vector<std::uint8_t>>* content) {
  std::uint32_t type = 0;
  if (!ImageType(t, &type)) return VYKMAPI_INVALID_PARAMETER;
  return nvm_read_image(rec->service_name, type, content) == 0 ? VYKMAPI_OK : VYKMAPI_READ_EEPROM_FAILED;
}

std::uint32_t ImageRestore(AdapterRecord* rec, const ChangeTarget& t, const std::vector<std::uint8_t>& content) {
  std::uint32_t type = 0;
  if (!ImageType(t, &type) || content.size() > kNvmImageReadLimit) return VYKMAPI_INVALID_PARAMETER;
  const std::vector<std::uint8_t> given = nvm_image_upload_form(type, content);
  return nvm_store_image(rec->service_name, type, given.data(), static_cast<std::uint32_t>(given.size())) == 0
             ? VYKMAPI_OK
             : VYKMAPI_WRITE_EEPROM_FAILED;
}

// A planned image, given as its store gave it (not in the form the flash keeps it).
std::uint32_t ImageGive(AdapterRecord* rec, const ChangeTarget& t, const std::vector<std::uint8_t>& content) {
  std::uint32_t type = 0;
  if (!ImageType(t, &type) || content.size() > kNvmImageReadLimit) return VYKMAPI_INVALID_PARAMETER;
  return nvm_store_image(rec->service_name, type, content.data(), static_cast<std::uint32_t>(content.size())) == 0
             ? VYKMAPI_OK
             : VYKMAPI_WRITE_EEPROM_FAILED;
}

bool ImageHolds(const ChangeTarget& t, const std::vector<std::uint8_t>& now, const std::vector<std::uint8_t>& given) {
  std::uint32_t type = 0;
  return ImageType(t, &type) && nvm_image_holds(type, now, given);
}

// ---- Lkp option lists: numbers {id, entity, size} per option -----------------------------------

bool OptionList(const ChangeTarget& t, std::vector<NvmCfgOption>* list, std::size_t* total) {
  if (t.numbers.empty() || t.numbers.size() % 3 != 0) return false;
  *total = 0;
  for (std::size_t i = 0; i < t.numbers.size(); i += 3) {
    if (t.numbers[i] > UINT32_MAX || t.numbers[i + 1] > UINT32_MAX || t.numbers[i + 2] > sizeof NvmCfgOption::data) {
      return false;
    }
    NvmCfgOption o{};
    o.version = 1;
    o.option_id = static_cast<std::uint32_t>(t.numbers[i]);
    o.entity = static_cast<std::uint32_t>(t.numbers[i + 1]);
    o.size = static_cast<std::uint32_t>(t.numbers[i + 2]);
    *total += o.size;
    list->push_back(o);
  }
  return true;
}

std::uint32_t OptionsRead(AdapterRecord* rec, const ChangeTarget& t, std::size_t,
                          std::optional<std::vector<std::uint8_t>>* content) {
  std::vector<NvmCfgOption> list;
  std::size_t total = 0;
  if (!OptionList(t, &list, &total)) return VYKMAPI_INVALID_PARAMETER;
  if (const std::uint32_t s = vyk_lkp_get_nvm_cfg_list(rec, static_cast<std::uint32_t>(list.size()), list.data());
      s != VYKMAPI_OK) {
    return s;
  }
  std::vector<std::uint8_t> bytes;
  for (const NvmCfgOption& o : list) bytes.insert(bytes.end(), o.data, o.data + std::min<std::size_t>(o.size, sizeof o.data));
  *content = std::move(bytes);
  return VYKMAPI_OK;
}

std::uint32_t OptionsRestore(AdapterRecord* rec, const ChangeTarget& t, const std::vector<std::uint8_t>& content) {
  std::vector<NvmCfgOption> list;
  std::size_t total = 0;
  if (!OptionList(t, &list, &total) || total != content.size()) return VYKMAPI_INVALID_PARAMETER;
  std::size_t at = 0;
  for (NvmCfgOption& o : list) {
    std::memcpy(o.data, content.data() + at, o.size);
    at += o.size;
  }
  return vyk_lkp_set_nvm_cfg_list(rec, static_cast<std::uint32_t>(list.size()), list.data());
}

// ---- Lkp option words: numbers {id, entity} per option ------------------------------------------
// Each option's content: its width (the bytes of its first word it holds, at most four) and that
// word, least significant byte first, the bytes beyond the width zero as the driver reads them.

constexpr std::uint32_t kWordBytes = 4;

bool OptionWords(const ChangeTarget& t, std::vector<NvmCfgOption>* list) {
  if (t.numbers.empty() || t.numbers.size() % 2 != 0) return false;
  for (std::size_t i = 0; i < t.numbers.size(); i += 2) {
    if (t.numbers[i] > UINT16_MAX || t.numbers[i + 1] > UINT8_MAX) return false;
    NvmCfgOption o{};
    o.version = 1;
    o.option_id = static_cast<std::uint32_t>(t.numbers[i]);
    o.entity = static_cast<std::uint32_t>(t.numbers[i + 1]);
    list->push_back(o);
  }
  return true;
}

std::uint32_t WordAt(const std::vector<std::uint8_t>& content, std::size_t k) {
  std::uint32_t word = 0;
  for (std::uint32_t b = 0; b < kWordBytes; ++b) word |= std::uint32_t{content[k * kOptionWordContentSize + 1 + b]} << (8 * b);
  return word;
}

std::uint32_t OptionWordsRead(AdapterRecord* rec, const ChangeTarget& t, std::size_t,
                              std::optional<std::vector<std::uint8_t>>* content) {
  std::vector<NvmCfgOption> list;
  if (!OptionWords(t, &list)) return VYKMAPI_INVALID_PARAMETER;
  if (const std::uint32_t s = vyk_lkp_get_nvm_cfg_list(rec, static_cast<std::uint32_t>(list.size()), list.data());
      s != VYKMAPI_OK) {
    return s;
  }
  std::vector<std::uint8_t> bytes;
  for (const NvmCfgOption& o : list) {
    const std::uint32_t width = std::min<std::uint32_t>(o.size, kWordBytes);
    bytes.push_back(static_cast<std::uint8_t>(width));
    for (std::uint32_t b = 0; b < kWordBytes; ++b) bytes.push_back(b < width ? o.data[b] : 0);
  }
  *content = std::move(bytes);
  return VYKMAPI_OK;
}

// A content of the target's options, each width at most a word.
bool WordsContent(const ChangeTarget& t, const std::vector<std::uint8_t>& content) {
  if (t.numbers.size() % 2 != 0 || content.size() != t.numbers.size() / 2 * kOptionWordContentSize) return false;
  for (std::size_t k = 0; k < content.size(); k += kOptionWordContentSize) {
    if (content[k] > kWordBytes) return false;
  }
  return true;
}

// Each option holds the given word cut to the option's width, as it reads now.
bool OptionWordsHold(const ChangeTarget& t, const std::vector<std::uint8_t>& now, const std::vector<std::uint8_t>& given) {
  if (!WordsContent(t, now) || !WordsContent(t, given)) return false;
  for (std::size_t k = 0; k < now.size() / kOptionWordContentSize; ++k) {
    const std::uint32_t width = now[k * kOptionWordContentSize];
    const std::uint32_t mask = width >= kWordBytes ? UINT32_MAX : (std::uint32_t{1} << (8 * width)) - 1;
    if (WordAt(now, k) != (WordAt(given, k) & mask)) return false;
  }
  return true;
}

// The words again, in one transaction of the option word writes (an option of no width is left).
std::uint32_t OptionWordsRestore(AdapterRecord* rec, const ChangeTarget& t, const std::vector<std::uint8_t>& content) {
  std::vector<NvmCfgOption> list;
  if (!OptionWords(t, &list) || !WordsContent(t, content)) return VYKMAPI_INVALID_PARAMETER;
  std::vector<std::size_t> sent;
  for (std::size_t k = 0; k < list.size(); ++k) {
    if (content[k * kOptionWordContentSize] != 0) sent.push_back(k);
  }
  for (std::size_t n = 0; n < sent.size(); ++n) {
    const std::size_t k = sent[n];
    const bool first = n == 0, last = n + 1 == sent.size();
    const std::uint16_t flags = first && last ? 0x1E : first ? 0x12 : last ? 0x1C : 0x10;
    if (const std::uint32_t s = vyk_lkp_set_nvm_cfg_option_internal(
            rec->service_name, static_cast<std::uint16_t>(list[k].option_id), flags,
            static_cast<std::uint8_t>(list[k].entity), WordAt(content, k), 0);
        s != 0) {
      return s;
    }
  }
  return VYKMAPI_OK;
}

// Ranges, images, option lists and option words all hold something before any store: only an image of a type
// the flash lacks is created by a change, and the family's NVM interface has no delete.
constexpr std::array<ChangeKind, 6> kKinds = {{
    {"nvram", kTenGigNvramFamily, RangeReader<TzraRead>, RangeRestorer<TzraWrite>, nullptr, true, nullptr, nullptr},
    {"nvram", kRuvoNvramFamily, RangeReader<RuvoRead>, RangeRestorer<RuvoWrite>, nullptr, true, nullptr, nullptr},
    {"nvram", kKwadNvramFamily, RangeReader<BKwadReadEeprom>, RangeRestorer<KwadWrite>, nullptr, true, nullptr, nullptr},
    {"image", kNvmImageFamily, ImageRead, ImageRestore, ImageHolds, false, nullptr, ImageGive},
    {"options", kLkpOptionsFamily, OptionsRead, OptionsRestore, nullptr, false, nullptr, nullptr},
    {"options", kLkpOptionWordsFamily, OptionWordsRead, OptionWordsRestore, OptionWordsHold, false, nullptr, nullptr},
}};

// A current-family chip took its stored configuration once its live NVM_CFG1 copy matches the
// flash's image again; the earlier families keep no live copy to tell by.
RebootTaken RebootTakenOf(AdapterRecord* first) {
  if (first->info.nic_type != kNicCurrent) return RebootTaken::kCannotTell;
  std::unique_ptr<std::uint8_t[]> live(new (std::nothrow) std::uint8_t[kNvmCfg1Size]());
  std::optional<std::vector<std::uint8_t>> flash;
  if (!live || read_nvm_cfg1(first, live.get()) != 0 || nvm_read_image(first->service_name, kNvmCfg1Type, &flash) != 0 ||
      !flash || flash->size() < kNvmCfg1Size) {
    return RebootTaken::kNotTaken;
  }
  return std::memcmp(live.get(), flash->data(), kNvmCfg1Size) == 0 ? RebootTaken::kTaken : RebootTaken::kNotTaken;
}

// The family's reader on a copy of the record, which it may change.
bool PermanentMac(const AdapterRecord* first, char* text, std::size_t size) {
  AdapterRecord copy = *first;
  if (GetPermMacAddr(&copy) != VYKMAPI_OK) return false;
  std::snprintf(text, size, "%s", copy.info.permanent_mac_addr);
  return true;
}

}  // namespace

std::uint32_t VykmapiPlanDeviceImages(std::uint32_t handle, const VykmapiPlannedImage* images, std::uint32_t count) {
  AdapterRecord* rec = pelmapi.phy_list.head;
  while (rec != nullptr && rec->handle != handle) rec = rec->next;
  if (rec == nullptr) return VYKMAPI_INVALID_HANDLE;
  if (rec->info.nic_type != kNicCurrent || images == nullptr || count == 0 || count > kChangeRecordMaxStores) {
    return VYKMAPI_INVALID_PARAMETER;
  }
  std::vector<ChangeStore> plan;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (images[i].data == nullptr || images[i].length > kNvmImageReadLimit) return VYKMAPI_INVALID_PARAMETER;
    plan.push_back({{"image", kNvmImageFamily, rec->function_no, {images[i].type}},
                    std::nullopt,
                    std::vector<std::uint8_t>(images[i].data, images[i].data + images[i].length)});
  }
  return DevicePlan(rec, std::move(plan));
}

void RegisterDeviceChangeKinds() {
  SetChangeKinds(kKinds);
  SetRebootTakenCheck(RebootTakenOf);
  SetPermanentMacReader(PermanentMac);
}
