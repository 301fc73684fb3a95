#include "vykmapi/current/vpd_image.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "vykmapi/base/byte_view.h"
#include "vykmapi/current/nvm_directory.h"
#include "vykmapi/current/secure_nvm.h"
#include "vykmapi/base/mapi_log.h"

namespace {

constexpr std::uint8_t kIdentifierTag = 0x82;
constexpr std::uint8_t kReadOnlyTag = 0x90;
constexpr std::uint32_t kIdentifierAt = 4;
constexpr std::size_t kProductNameChars = 80;
constexpr std::size_t kTagDataBytes = 250;
constexpr std::uint32_t kKeywordsBeforeIdentifier = kNuxxVpdTags - 1;
// Two 16-bit lengths and their tags: no VPD is longer.
constexpr std::uint32_t kMaxVpdImage = 2 * (3 + 0xFFFF) + kIdentifierAt;

void PutTag(NUXX_VPD_TAG* tag, const char name[2], ByteView data, std::uint32_t length, bool raw) {
  tag->tag_name[0] = name[0];
  tag->tag_name[1] = name[1];
  tag->tag_name[2] = '\0';
  tag->tag_len = static_cast<std::uint8_t>(length);
  const std::size_t n = std::min<std::size_t>(data.size(), kTagDataBytes);
  data.Copy(0, n, tag->tag_data);
  if (!raw) tag->tag_data[n] = '\0';
}

}  // namespace

std::uint32_t ParseVpdImage(const std::uint8_t* image, std::uint32_t length, NUXX_VPD_INFO* out) {
  const ByteView vpd(image, length);
  if (vpd.U8(kIdentifierAt) != kIdentifierTag || !vpd.Has(kIdentifierAt, 3)) {
    MapiDebugPrint(kLogError, "get_vpd_info_from_image(): identifier string tag 0x%X\r\n", vpd.U8(kIdentifierAt));
    return VYKMAPI_NOT_FOUND;
  }
  const std::uint32_t n = vpd.U16(kIdentifierAt + 1);
  const std::uint32_t name_at = kIdentifierAt + 3;
  if (!vpd.Has(name_at, n)) {
    MapiDebugPrint(kLogError, "get_vpd_info_from_image(): identifier string of %u bytes runs past the image\r\n", n);
    return VYKMAPI_NOT_FOUND;
  }
  const ByteView name = vpd.Sub(name_at, n);
  const std::size_t shown = std::min<std::size_t>(n, kProductNameChars);
  name.Copy(0, shown, out->product_name);
  out->product_name[shown] = '\0';
  out->product_name_len = static_cast<std::uint16_t>(n);

  const std::uint32_t section_at = name_at + n;
  if (vpd.U8(section_at) != kReadOnlyTag || !vpd.Has(section_at, 3)) {
    MapiDebugPrint(kLogError, "get_vpd_info_from_image(): read-only tag 0x%X\r\n", vpd.U8(section_at));
    return VYKMAPI_NOT_FOUND;
  }
  std::uint32_t remaining = vpd.U16(section_at + 1);
  std::uint32_t at = section_at + 3;
  std::uint32_t used = 0;
  while (remaining > 0 && used < kKeywordsBeforeIdentifier) {
    if (remaining < 3 || !vpd.Has(at, 3)) {
      MapiDebugPrint(kLogError, "get_vpd_info_from_image(): keyword header at %u runs past the section\r\n", at);
      break;
    }
    const char key[2] = {static_cast<char>(vpd.U8(at)), static_cast<char>(vpd.U8(at + 1))};
    const std::uint32_t size = vpd.U8(at + 2);
    if (key[0] == 'R' && key[1] == 'V') break;
    if (3 + size > remaining || !vpd.Has(at + 3, size)) {
      MapiDebugPrint(kLogError, "get_vpd_info_from_image(): keyword %c%c of %u bytes runs past the section\r\n", key[0],
                     key[1], size);
      break;
    }
    PutTag(&out->vpd_tags[used++], key, vpd.Sub(at + 3, size), size, key[0] == 'Y' && key[1] == 'B');
    remaining -= 3 + size;
    at += 3 + size;
  }
  PutTag(&out->vpd_tags[used++], "P#", name, n, false);
  out->no_tags = used;
  return VYKMAPI_OK;
}

std::uint32_t get_vpd_info_from_image(AdapterRecord* rec, const std::uint32_t* directory, NUXX_VPD_INFO* out) {
  std::uint32_t offset = 0, length = 0;
  if (nvm_find_image(rec->service_name, kVpdImageType, &offset, &length, directory) != 0) {
    MapiDebugPrint(kLogError, "get_vpd_info_from_image(): VPD image does not exist!!\r\n");
    return VYKMAPI_NOT_FOUND;
  }
  length = std::min(length, kMaxVpdImage);
  std::unique_ptr<std::uint8_t[]> image(new (std::nothrow) std::uint8_t[length + 1]);
  if (!image) return VYKMAPI_NOT_FOUND;
  if (std::uint32_t s = secure_nvm_read(rec->service_name, offset, length, image.get(), 1); s != 0) {
    MapiDebugPrint(kLogError, "get_vpd_info_from_image(): secure_nvm_read() failed %u\r\n", s);
    return VYKMAPI_NOT_FOUND;
  }
  return ParseVpdImage(image.get(), length, out);
}
