#include "vykmapi/ten_gig/ten_gig_blocks.h"

#include "vykmapi/ten_gig/ten_gig_identity.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/vykmapi.h"

namespace {

// The manufacturing and feature blocks of a path, in a buffer that begins at NVRAM `origin`;
// false (logged) at the first CRC mismatch.
bool PathSealed(const std::uint8_t* buffer, std::uint32_t path, std::size_t origin) {
  const char* suffix = path == 0 ? "" : "1";
  if (!tzra::IsCrc32Sealed(buffer + (tzra::kManufacturing[path] - origin), kTzraManufacturingBytes)) {
    MapiDebugPrint(kLogError, "BTzraRdTestNVRAM() manuf%s checksum failed\r\n", suffix);
    return false;
  }
  if (!tzra::IsCrc32Sealed(buffer + (tzra::kFeature[path] - origin), kTzraFeatureBytes)) {
    MapiDebugPrint(kLogError, "BTzraRdTestNVRAM() feature%s checksum failed\r\n", suffix);
    return false;
  }
  return true;
}

}  // namespace

std::uint32_t BTzraRdTestNVRAM(AdapterRecord* rec, std::uint8_t* head, std::uint8_t* path1) {
  if (std::uint32_t s = IdentifyTzraPort(rec); s != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "BTzraRdTestNVRAM() IdentifyTzraPort() failed(%u)\r\n", s);
    return s;
  }
  if (std::uint32_t s = BTzraReadEeprom(rec, 0, head, kTzraHeadRead); s != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "BTzraRdTestNVRAM() BTzraReadEeprom() return %u, offset %u\r\n", s, 0u);
    return s;
  }
  if (std::uint32_t s = CheckTzraHead(head, "BTzraRdTestNVRAM"); s != VYKMAPI_OK) return s;
  if (!PathSealed(head, 0, 0)) return VYKMAPI_EEPROM_CORRUPTED;
  if (IsJvax(rec) != 0) return VYKMAPI_OK;
  if (std::uint32_t s = BTzraReadEeprom(rec, kTzraPath1Start, path1, kTzraPath1Read); s != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "BTzraRdTestNVRAM() BTzraReadEeprom() return %u, offset %u\r\n", s, kTzraPath1Start);
    return s;
  }
  return PathSealed(path1, 1, kTzraPath1Start) ? VYKMAPI_OK : VYKMAPI_EEPROM_CORRUPTED;
}

std::uint32_t WriteTzraBytes(AdapterRecord* rec, std::uint8_t* bytes, std::uint32_t address, std::uint32_t length,
                             const char* routine) {
  const std::uint32_t s = BTzraWriteEeprom(rec, address, bytes, length);
  if (s != VYKMAPI_OK) {
    MapiDebugPrint(kLogError, "%s() BTzraWriteEeprom() return %u, offset 0x%08X\r\n", routine, s, address);
  }
  return s;
}

std::uint32_t UpdatePortFeatCfg(AdapterRecord* rec, std::uint8_t* block0, std::uint8_t* block1) {
  const std::uint32_t path = TzraPathOf(rec);
  // The buffer of the path and the NVRAM address it begins at.
  std::uint8_t* buffer = path == 0 ? block0 : block1;
  const std::uint32_t origin = path == 0 ? 0 : kTzraPath1Start;
  const std::uint32_t feature = TzraSharedFeatureWord(path);
  tzra::SealCrc32(buffer + (feature - origin), kTzraFeatureBytes);
  // The port's block and the feature region's check word behind it (with the later port's block
  // between them, unchanged) in one write: a write cut short leaves the old block and its check
  // word or the new ones, never a block its check word does not match.
  const std::uint32_t port_block = TzraPortFeatureWord(path, TzraPortOf(rec), 0);
  const std::uint32_t end = feature + kTzraFeatureBytes + 4;
  return WriteTzraBytes(rec, buffer + (port_block - origin), port_block, end - port_block, "UpdatePortFeatCfg");
}
