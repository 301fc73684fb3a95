// Driver "reviduv": the NVM access callback (23) over the adapter's flash image "nvm.bin".
// Reads of at most 4,096 bytes answer response 0x10000. The secure upgrade commands (begin,
// write data, write external PHY data) go into an upgrade session of the process. An image
// upgrade (begin kind 2, then a 32-byte header {0x669955AA, 3, type, 0, 0, 0, length, 0} at
// offset 0, then the data from offset 0) is applied as the management firmware does once the
// data covers the header's length: the new image of that type goes to room no listed image
// covers, then the directory copy not in use is rewritten with the entry, the sequence + 1 and a
// fresh CRC, so it becomes the one in use (an upgrade cut short leaves the old image in use); an iSCSI or FCoE boot block (types
// 29, 31), which the library sends without its last four bytes, is completed with the CRC-32 of
// the block, little-endian. Data without such a header is
// accepted and kept in the session only. An external-PHY upload starts the firmware's PHY
// upgrade (reviduv_chip.h). The live NVM_CFG1 copy of the chip does not change until a reboot.
// Faults: "nvm.read", "nvm.begin", "nvm.data", "nvm.phy_data"; a "driver_status" goes to +28,
// an "rc" is the response code at +16.

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "sim/bytes.h"
#include "sim/flash_format.h"
#include "sim/images/nvram_image.h"
#include "sim/journal.h"
#include "sim/models/native_common.h"
#include "sim/models/registers.h"
#include "sim/models/reviduv_answers.h"
#include "sim/models/reviduv_chip.h"

namespace skelder::sim::reviduv {
namespace {

using namespace native;

constexpr const char* kImage = "nvm.bin";
constexpr std::uint32_t kMaxRead = 4096;
constexpr std::uint32_t kResponseDone = 0x10000;
constexpr std::size_t kMaxUpload = 64u << 20;
constexpr std::uint32_t kNativeUpgradeImageKind = 2;

struct Command {
  std::uint32_t code;
  const char* fault;
};
constexpr Command kCommands[] = {
    {0x50000, "nvm.read"}, {0x10000, "nvm.begin"}, {0x20000, "nvm.data"}, {0x2A0000, "nvm.phy_data"}};

constexpr std::uint32_t kHeaderSize = 32;
constexpr std::uint32_t kHeaderVersion = 3;
constexpr std::uint32_t kFirstImageOffset = 0x4000;
constexpr std::uint32_t kImageAlignment = 0x1000;
constexpr std::uint32_t kIscsiBootType = 29;
constexpr std::uint32_t kFcoeBootType = 31;

struct Session {
  std::uint32_t kind = 0;
  std::uint32_t size = 0;
  std::vector<std::uint8_t> data;
  std::vector<std::uint8_t> phy_data;
  bool header = false;  // an image header arrived: `type` and `length` hold
  std::uint32_t type = 0;
  std::uint32_t length = 0;
  bool applied = false;
};
std::mutex g_mutex;
std::map<std::string, Session> g_sessions;

std::uint32_t Read(MgmtCall& call, std::uint8_t* block) {
  std::uint32_t offset = GetU32(block, kNvmOffset);
  std::uint32_t length = GetU32(block, kNvmLength);
  std::uint8_t* out = AddressAt(block, kNvmBuffer);
  if (length > kMaxRead || (out == nullptr && length != 0)) return kStatusBadRequest;
  if (!call.ctx.state.ReadImage(call.fn->adapter->name, kImage, offset, {out, length})) return kStatusFailed;
  return 0;
}

// Where an image of `size` bytes goes: the first aligned room from the first image offset on
// that no image of the directory in use covers, so that the image it replaces stays whole until
// the new directory copy takes over. False when the flash has no such room.
bool Place(const std::vector<flash::Entry>& entries, std::size_t size, std::size_t flash_size, std::uint32_t* offset) {
  std::size_t at = kFirstImageOffset;
  for (bool moved = true; moved;) {
    moved = false;
    for (const flash::Entry& e : entries) {
      const std::size_t end = std::size_t{e.offset} + e.length;
      if (e.length != 0 && e.offset < at + size && at < end) {
        at = (end + kImageAlignment - 1) / kImageAlignment * kImageAlignment;
        moved = true;
      }
    }
  }
  if (at + size > flash_size) return false;
  *offset = static_cast<std::uint32_t>(at);
  return true;
}

// The management firmware's part of an image upgrade: the image and a new directory copy.
bool ApplyImage(MgmtCall& call, std::uint32_t type, const std::vector<std::uint8_t>& image) {
  const Adapter& adapter = *call.fn->adapter;
  std::vector<std::uint8_t> nvm(call.ctx.state.ImageSize(adapter.name, kImage).value_or(0));
  if (nvm.size() < kFirstImageOffset || !call.ctx.state.ReadImage(adapter.name, kImage, 0, nvm)) return false;
  std::optional<flash::Directory> dir = flash::ActiveDirectory(nvm);
  std::vector<flash::Entry> entries = dir ? dir->entries : std::vector<flash::Entry>{};
  std::uint32_t offset = 0;
  if (!Place(entries, image.size(), nvm.size(), &offset)) return false;
  flash::Entry* entry = nullptr;
  for (flash::Entry& e : entries) {
    if (e.type == type && entry == nullptr) entry = &e;
  }
  if (entry == nullptr) {
    if (entries.size() >= flash::kMaxImages) return false;
    entry = &entries.emplace_back();
    entry->type = type;
  }
  entry->offset = offset;
  entry->length = static_cast<std::uint32_t>(image.size());
  const int copy = dir ? 1 - dir->copy : 0;
  std::vector<std::uint8_t> directory =
      flash::DirectoryBytes(dir ? dir->sequence + 1 : 1, static_cast<std::uint32_t>(entries.size()), entries);
  return WriteAdapterImage(call.ctx, adapter, kImage, offset, image) &&
         WriteAdapterImage(call.ctx, adapter, kImage, flash::kDirectoryOffsets[copy], directory);
}

bool IsImageHeader(const Session& s, std::uint32_t offset, const std::uint8_t* data, std::uint32_t length) {
  return s.kind == kNativeUpgradeImageKind && !s.header && offset == 0 && length == kHeaderSize &&
         GetU32(data, 0) == flash::kMagic && GetU32(data, 4) == kHeaderVersion;
}

std::uint32_t Upload(MgmtCall& call, std::uint8_t* block, bool phy) {
  std::uint32_t offset = GetU32(block, kNvmOffset);
  std::uint32_t length = GetU32(block, kNvmLength);
  const std::uint8_t* data = AddressAt(block, kNvmBuffer);
  if (GetU32(block, kNvmLength2) != length || (data == nullptr && length != 0)) return kStatusBadRequest;
  if (offset > kMaxUpload || length > kMaxUpload - offset) return kStatusBadRequest;
  Journal().AttachDetail(data, length);
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = g_sessions.find(call.ctx.host.root + "/" + call.fn->adapter->name);
  if (it == g_sessions.end()) return kStatusFailed;
  Session& s = it->second;
  if (!phy && IsImageHeader(s, offset, data, length)) {
    s.header = true;
    s.type = GetU32(data, 8);
    s.length = GetU32(data, 24);
    return s.length <= kMaxUpload ? 0 : kStatusBadRequest;
  }
  std::vector<std::uint8_t>& target = phy ? s.phy_data : s.data;
  if (target.size() < std::size_t{offset} + length) target.resize(std::size_t{offset} + length);
  std::copy(data, data + length, target.begin() + offset);
  if (phy) return StartPhyUpgrade(call.ctx, *call.fn->adapter) ? 0 : kStatusFailed;
  // The data covers the header's length once it reaches it less the rounding to whole words.
  if (s.header && !s.applied && std::size_t{s.data.size()} + 3 >= s.length) {
    s.applied = true;
    std::vector<std::uint8_t> image(s.data);
    image.resize(s.length, 0);
    if (s.type == kIscsiBootType || s.type == kFcoeBootType) {
      // The firmware completes a storage boot block with its CRC.
      const std::uint32_t crc = images::Crc32(image);
      for (int i = 0; i < 4; ++i) image.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
    }
    if (!ApplyImage(call, s.type, image)) return kStatusFailed;
  }
  return 0;
}

}  // namespace

int NvmAccess(MgmtCall& call) {
  std::uint8_t* block = call.Param(0);
  std::uint32_t code = GetU32(block, kNvmCommand);
  const Command* command = nullptr;
  for (const Command& c : kCommands) {
    if (c.code == code) command = &c;
  }
  if (command == nullptr) {
    PutU32(block, kNvmStatus, kStatusFailed);
    return VMK_OK;
  }
  int rc = VMK_OK;
  Access access = code == 0x10000 ? Access{} : NvmAccessOf(block);
  if (ApplyFault(call, command->fault, block, kNvmStatus, &rc, kNvmResponse, access)) return rc;
  std::uint32_t status = 0;
  switch (code) {
    case 0x50000: status = Read(call, block); break;
    case 0x10000: {
      std::lock_guard<std::mutex> lock(g_mutex);
      Session& s = g_sessions[call.ctx.host.root + "/" + call.fn->adapter->name];
      s = Session{};
      s.kind = GetU32(block, kNvmKind);
      s.size = GetU32(block, kNvmLength);
      break;
    }
    case 0x20000: status = Upload(call, block, false); break;
    default: status = Upload(call, block, true); break;
  }
  PutU32(block, kNvmStatus, status);
  PutU32(block, kNvmResponse, status == 0 ? kResponseDone : 0);
  return VMK_OK;
}

}  // namespace skelder::sim::reviduv
