// Driver "reviduv": the NVM access callback (23) over the adapter's flash image "nvm.bin".
// Reads of at most 4,096 bytes answer response 0x10000. The secure upgrade commands (begin,
// write data, write external PHY data) are accepted into an upgrade session of the process;
// what the management firmware makes of the uploaded image is not modelled here.
// Faults: "nvm.read", "nvm.begin", "nvm.data", "nvm.phy_data"; a "driver_status" goes to +28,
// an "rc" is the response code at +16.

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "sim/bytes.h"
#include "sim/models/native_common.h"
#include "sim/models/reviduv_answers.h"

namespace skelder::sim::reviduv {
namespace {

using namespace native;

constexpr const char* kImage = "nvm.bin";
constexpr std::uint32_t kMaxRead = 4096;
constexpr std::uint32_t kResponseDone = 0x10000;
constexpr std::size_t kMaxUpload = 64u << 20;

struct Command {
  std::uint32_t code;
  const char* fault;
};
constexpr Command kCommands[] = {
    {0x50000, "nvm.read"}, {0x10000, "nvm.begin"}, {0x20000, "nvm.data"}, {0x2A0000, "nvm.phy_data"}};

struct Session {
  std::uint32_t kind = 0;
  std::uint32_t size = 0;
  std::vector<std::uint8_t> data;
  std::vector<std::uint8_t> phy_data;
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

std::uint32_t Upload(MgmtCall& call, std::uint8_t* block, bool phy) {
  std::uint32_t offset = GetU32(block, kNvmOffset);
  std::uint32_t length = GetU32(block, kNvmLength);
  const std::uint8_t* data = AddressAt(block, kNvmBuffer);
  if (GetU32(block, kNvmLength2) != length || (data == nullptr && length != 0)) return kStatusBadRequest;
  if (offset > kMaxUpload || length > kMaxUpload - offset) return kStatusBadRequest;
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = g_sessions.find(call.ctx.host.root + "/" + call.fn->adapter->name);
  if (it == g_sessions.end()) return kStatusFailed;
  std::vector<std::uint8_t>& target = phy ? it->second.phy_data : it->second.data;
  if (target.size() < std::size_t{offset} + length) target.resize(std::size_t{offset} + length);
  std::copy(data, data + length, target.begin() + offset);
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
      s = Session{GetU32(block, kNvmKind), GetU32(block, kNvmLength), {}, {}};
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
