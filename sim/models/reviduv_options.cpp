// Driver "reviduv": the NVM configuration option store of driver commands 35 to 37. Each
// request's 13-byte option record lies out of line at +88 of the command block: +0 u16 option
// id, +2 u8 entity, +3 u16 flags, +5 u32 value, +9 u32 byte offset (the length answer of
// command 35). Values are the description's defaults overlaid with the lasting writes of the
// adapter's "options" setting, which keeps only values other than the description's. Writes are
// staged word by word and take effect with the commit flag; the default-restore request (option
// 0, flags 0x21) drops every lasting write.

#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "sim/bytes.h"
#include "sim/journal.h"
#include "sim/models/native_common.h"
#include "sim/models/reviduv_answers.h"

namespace skelder::sim::reviduv {
namespace {

using namespace native;

constexpr std::size_t kRequestSize = 13;
constexpr std::uint16_t kFlagFirst = 0x02;
constexpr std::uint16_t kFlagCommit = 0x04;
constexpr std::uint16_t kFlagLast = 0x08;
constexpr std::uint16_t kFlagsRestore = 0x21;

struct Request {
  std::uint8_t* raw;
  std::uint16_t id;
  std::uint8_t entity;
  std::uint16_t flags;
  std::uint32_t value;
  std::uint32_t offset;
};

bool ReadRequest(std::uint8_t* block, Request* r) {
  r->raw = AddressAt(block, kCmdBuffer);
  if (r->raw == nullptr) return false;
  Journal().AttachDetail(r->raw, kRequestSize);
  r->id = GetU16(r->raw, 0);
  r->entity = GetU8(r->raw, 2);
  r->flags = GetU16(r->raw, 3);
  r->value = GetU32(r->raw, 5);
  r->offset = GetU32(r->raw, 9);
  return true;
}

std::string Key(std::uint16_t id, std::uint8_t entity) { return std::to_string(id) + "." + std::to_string(entity); }

// The option's current value: the lasting write, else the description's default. False when the
// adapter has no such option.
bool Value(MgmtCall& call, std::uint16_t id, std::uint8_t entity, std::vector<std::uint8_t>* value) {
  const NvmOption* o = call.fn->adapter->current->FindOption(id, entity);
  if (o == nullptr) return false;
  nlohmann::json stored = call.ctx.state.Get(call.fn->adapter->name, "options");
  if (stored.is_object() && stored.contains(Key(id, entity)) && stored[Key(id, entity)].is_string()) {
    *value = HexBytes(stored[Key(id, entity)].get<std::string>());
    value->resize(o->value.size(), 0);
  } else {
    *value = o->value;
  }
  return true;
}

// Writes staged since a transaction's first request, per adapter of a host.
std::mutex g_mutex;
std::map<std::string, std::map<std::string, std::vector<std::uint8_t>>> g_staged;

std::string AdapterKey(MgmtCall& call) { return call.ctx.host.root + "/" + call.fn->adapter->name; }

}  // namespace

int OptionLength(MgmtCall& call, std::uint8_t* block) {
  Request r{};
  if (!ReadRequest(block, &r)) return kStatusBadRequest;
  for (const NvmOption& o : call.fn->adapter->current->options) {
    if (o.id != r.id) continue;
    PutU32(r.raw, 9, static_cast<std::uint32_t>(o.value.size()));
    return 0;
  }
  return kStatusFailed;
}

int OptionRead(MgmtCall& call, std::uint8_t* block) {
  Request r{};
  if (!ReadRequest(block, &r)) return kStatusBadRequest;
  std::vector<std::uint8_t> value;
  if (!Value(call, r.id, r.entity, &value)) return kStatusFailed;
  if (r.offset % 4 != 0 || r.offset >= value.size()) return kStatusBadRequest;
  std::uint8_t word[4] = {};
  for (std::size_t i = 0; i < 4 && r.offset + i < value.size(); ++i) word[i] = value[r.offset + i];
  PutU32(r.raw, 5, GetU32(word, 0));
  return 0;
}

int OptionWrite(MgmtCall& call, std::uint8_t* block) {
  Request r{};
  if (!ReadRequest(block, &r)) return kStatusBadRequest;
  std::string adapter = AdapterKey(call);
  if (r.id == 0) {
    if (r.flags != kFlagsRestore) return kStatusBadRequest;
    std::uint32_t answer = call.fn->adapter->current->default_restore_status;
    if (answer != 0) return static_cast<int>(answer);
    {
      std::lock_guard<std::mutex> lock(g_mutex);
      g_staged.erase(adapter);
    }
    return call.ctx.state.Set(call.fn->adapter->name, "options", nlohmann::json::object()) ? 0 : kStatusFailed;
  }
  std::vector<std::uint8_t> value;
  if (!Value(call, r.id, r.entity, &value)) return kStatusFailed;
  if (r.offset % 4 != 0 || r.offset >= value.size()) return kStatusBadRequest;
  std::map<std::string, std::vector<std::uint8_t>> commit;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto& staged = g_staged[adapter];
    if ((r.flags & kFlagFirst) != 0) staged.clear();
    auto it = staged.find(Key(r.id, r.entity));
    std::vector<std::uint8_t>& pending = it != staged.end() ? it->second : (staged[Key(r.id, r.entity)] = value);
    std::uint8_t word[4];
    PutU32(word, 0, r.value);
    for (std::size_t i = 0; i < 4 && r.offset + i < pending.size(); ++i) pending[r.offset + i] = word[i];
    if ((r.flags & kFlagCommit) != 0) commit = staged;
    if ((r.flags & (kFlagCommit | kFlagLast)) != 0) staged.clear();
  }
  if (commit.empty()) return 0;
  nlohmann::json stored = call.ctx.state.Get(call.fn->adapter->name, "options");
  if (!stored.is_object()) stored = nlohmann::json::object();
  // A value the description gives is no lasting write: the option reads it as before.
  for (const auto& [key, bytes] : commit) {
    unsigned id = 0, entity = 0;
    const NvmOption* o = std::sscanf(key.c_str(), "%u.%u", &id, &entity) == 2
                             ? call.fn->adapter->current->FindOption(static_cast<std::uint16_t>(id),
                                                                    static_cast<std::uint8_t>(entity))
                             : nullptr;
    if (o != nullptr && o->value == bytes) {
      stored.erase(key);
    } else {
      stored[key] = HexText(bytes);
    }
  }
  return call.ctx.state.Set(call.fn->adapter->name, "options", stored) ? 0 : kStatusFailed;
}

}  // namespace skelder::sim::reviduv
