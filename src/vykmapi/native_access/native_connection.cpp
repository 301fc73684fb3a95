// The two management connections: signature records, instance tables, lookups and the call of a
// callback on a named instance.

#include "vykmapi/native_access/native_connection.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "vykmapi/base/device_snapshot.h"
#include "vykmapi/base/mapi_log.h"
#include "vykmapi/native_access/native_call_reads.h"
#include "vykmapi/native_access/native_log.h"
#include "vykmapi/native_access/native_wire.h"

namespace {

constexpr std::uint32_t kIn = VMK_MGMT_PARMTYPE_IN;
constexpr std::uint32_t kOut = VMK_MGMT_PARMTYPE_OUT;
constexpr std::uint32_t kInOut = VMK_MGMT_PARMTYPE_INOUT;

constexpr vmk_MgmtCallbackInfo Row(std::uint64_t id, std::uint32_t size, std::uint32_t kind) {
  return {VMK_MGMT_CALLBACK_KERNEL, 0, nullptr, 1, 1, {0, 0}, {size, 0, 0, 0}, {kind, 0, 0, 0}, 0, id};
}
constexpr vmk_MgmtCallbackInfo Row2(std::uint64_t id, std::uint32_t size1, std::uint32_t kind1, std::uint32_t size2,
                                    std::uint32_t kind2) {
  return {VMK_MGMT_CALLBACK_KERNEL, 0, nullptr, 1, 2, {0, 0}, {size1, size2, 0, 0}, {kind1, kind2, 0, 0}, 0, id};
}

// The current family's callback table (ids 16 to 25).
vmk_MgmtCallbackInfo g_current_callbacks[] = {
    Row(16, 96, kInOut),
    Row2(17, 4, kIn, 26, kInOut),
    Row2(18, 4, kIn, 172, kInOut),
    Row(19, 132, kOut),
    Row(20, 91, kOut),
    Row(21, 39760, kOut),
    Row(22, 56, kInOut),
    Row(23, 44, kInOut),
    Row(24, 283, kOut),
    Row(25, 36, kInOut),
};

// The 10G family's callback table (ids 16 to 24).
vmk_MgmtCallbackInfo g_ten_gig_callbacks[] = {
    Row(16, 96, kInOut),
    Row2(17, 4, kIn, 22, kInOut),
    Row2(18, 4, kIn, 172, kInOut),
    Row(19, 136, kOut),
    Row(20, 281, kOut),
    Row(21, 38992, kOut),
    Row(22, 0, kInOut),
    Row(23, 44, kInOut),
    Row2(24, 4, kIn, 16, kInOut),
};

vmk_MgmtApiSignature MakeSignature(std::uint32_t version, const char* name, vmk_MgmtCallbackInfo* table,
                                   std::int32_t count) {
  vmk_MgmtApiSignature s{};
  s.version = version;
  std::strncpy(s.name.string, name, sizeof s.name.string);
  std::strncpy(s.vendor.string, "Kolvan", sizeof s.vendor.string);
  s.numCallbacks = count;
  s.callbacks = table;
  return s;
}

vmk_MgmtApiSignature g_current_signature =
    MakeSignature(0x01000101, "reviduv", g_current_callbacks, 10);
vmk_MgmtApiSignature g_ten_gig_signature = MakeSignature(0x01000001, "DORV", g_ten_gig_callbacks, 9);
static_assert(sizeof g_current_callbacks / sizeof g_current_callbacks[0] == 10);
static_assert(sizeof g_ten_gig_callbacks / sizeof g_ten_gig_callbacks[0] == 9);

struct Connection {
  const char* family;
  vmk_MgmtApiSignature* signature;
  std::uint64_t cookie;
  bool open;
  vmk_MgmtUserHandle handle;
  std::uint32_t count;
  NativeInstanceRow rows[kNativeTableRows];
  // A chip layer asks for one instance many times in a row (and asks the other connection
  // first): the row the last lookup found, and the name the last failed lookup asked for.
  std::uint32_t last_found;
  bool missed;
  char last_missed[kNativeNameSize];
};

Connection g_current{"current family", &g_current_signature, 401, false, 0, 0, {}, 0, false, {}};
Connection g_ten_gig{"10G family", &g_ten_gig_signature, 0, false, 0, 0, {}, 0, false, {}};
std::uint32_t g_total = 0;
// Counts the tables' reloads: a lookup remembered below holds for the tables it was made in.
unsigned g_tables = 0;

// The instance the last family-neutral entry found its name at (vyk_native_get_instance_type):
// the family routine's calls that follow reach it without looking the name up again.
struct Resolved {
  bool valid = false;
  unsigned tables = 0;
  std::uint32_t kind = 0;
  std::uint64_t id = 0;
  char name[kNativeNameSize] = {};
};
thread_local Resolved t_resolved;

Connection* ConnectionOf(std::uint32_t kind) {
  if (kind == kNativeKindCurrent) return &g_current;
  if (kind == kNativeKindTenGig) return &g_ten_gig;
  return nullptr;
}

// Loading fills the first `count` rows and nothing reads past them: only those are cleared.
void Clear(Connection& c) {
  ++g_tables;
  std::memset(c.rows, 0, sizeof c.rows[0] * c.count);
  c.count = 0;
  c.last_found = 0;
  c.missed = false;
}

void Close(Connection& c) {
  Clear(c);
  if (c.open) vmk_MgmtUserDestroy(c.handle);
  c.open = false;
  c.handle = 0;
}

// Opens one connection and loads its table; failures leave it empty.
std::uint32_t Open(Connection& c) {
  Close(c);
  vmk_MgmtUserHandle handle = 0;
  int rc = vmk_MgmtUserInit(c.signature, c.cookie, &handle);
  if (rc != VMK_OK) {
    native_log("vyk_native_init_handle(): %s connection did not open (0x%x)\n", c.family, static_cast<unsigned>(rc));
    return kNativeOpenFailed;
  }
  c.open = true;
  c.handle = handle;
  vmk_MgmtInstances list;
  std::memset(&list, 0, sizeof list);
  rc = vmk_MgmtUserGetInstances(handle, &list);
  if (rc != VMK_OK) {
    native_log("vyk_native_init_handle(): %s instance list failed (0x%x)\n", c.family, static_cast<unsigned>(rc));
    return kNativeListFailed;
  }
  std::uint32_t count = list.numInstances;
  if (count > VMK_MGMT_MAX_INSTANCES) {
    native_log("vyk_native_init_handle(): %s reports %u instances, the list holds %u\n", c.family, count,
               static_cast<unsigned>(VMK_MGMT_MAX_INSTANCES));
    count = VMK_MGMT_MAX_INSTANCES;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    NativeInstanceRow& row = c.rows[i];
    native_copy_name(list.instanceName[i], row.name, sizeof row.name);
    row.id = list.instanceId[i];
    row.count = count;
  }
  c.count = count;
  return kNativeOk;
}

}  // namespace

vmk_MgmtApiSignature* native_signature(std::uint32_t kind) {
  Connection* c = ConnectionOf(kind);
  return c != nullptr ? c->signature : nullptr;
}

std::uint32_t vyk_native_init_handle() {
  Open(g_current);
  Open(g_ten_gig);
  g_total = g_current.count + g_ten_gig.count;
  return kNativeOk;
}

std::uint32_t vyk_native_uninit_handle() {
  Close(g_current);
  Close(g_ten_gig);
  g_total = 0;
  return kNativeOk;
}

std::uint32_t vyk_native_get_instance_count() { return g_total; }

std::uint32_t vyk_native_get_adapter_ports(char (*names)[kNativeNameSize], std::uint32_t capacity,
                                           std::uint32_t* count) {
  if (count == nullptr || (names == nullptr && capacity != 0)) return kNativeInvalid;
  std::uint32_t n = 0;
  for (const Connection* c : {&g_current, &g_ten_gig}) {
    for (std::uint32_t i = 0; i < c->count && n < capacity; ++i, ++n) {
      std::memcpy(names[n], c->rows[i].name, kNativeNameSize);
    }
  }
  if (n < g_total) native_log("vyk_native_get_adapter_ports(): room for %u of %u instances\n", capacity, g_total);
  *count = n;
  return kNativeOk;
}

std::uint32_t vyk_native_find_instance(std::uint32_t kind, const char* name, std::uint64_t* id) {
  Connection* c = ConnectionOf(kind);
  if (c == nullptr || name == nullptr || id == nullptr) return kNativeRefused;
  // A row holds the name when it agrees in the name's length and its characters (the last one,
  // where names of one host differ, looked at first).
  const std::size_t n = ::strnlen(name, kNativeNameSize);
  const auto matches = [&](std::uint32_t i) {
    const char* row = c->rows[i].name;
    if (n < kNativeNameSize && row[n] != '\0') return false;
    if (n != 0 && row[n - 1] != name[n - 1]) return false;
    return std::memcmp(row, name, n) == 0;
  };
  if (c->missed && std::strncmp(c->last_missed, name, kNativeNameSize) == 0) return kNativeRefused;
  // The first row of the name: the last one found when it has the name (it was the first of
  // its name), else the first in the table.
  std::uint32_t found = c->count;
  if (c->last_found < c->count && matches(c->last_found)) found = c->last_found;
  for (std::uint32_t i = 0; i < c->count && found == c->count; ++i) {
    if (matches(i)) found = i;
  }
  if (found == c->count) {
    std::memset(c->last_missed, 0, sizeof c->last_missed);
    std::memcpy(c->last_missed, name, ::strnlen(name, sizeof c->last_missed));
    c->missed = true;
    return kNativeRefused;
  }
  c->last_found = found;
  *id = c->rows[found].id;
  return kNativeOk;
}

namespace {

// True when the last instance resolved was found for `name` in the tables loaded now.
bool ResolvedNow(const Resolved& r, const char* name) {
  return r.valid && r.tables == g_tables && name != nullptr && std::strncmp(r.name, name, kNativeNameSize) == 0;
}

}  // namespace

std::uint32_t vyk_native_get_instance_type(const char* name, std::uint32_t* kind) {
  std::uint64_t id = 0;
  if (kind == nullptr) return kNativeInvalid;
  // The same name in the same tables is found in the same family again (the 10G table first).
  if (ResolvedNow(t_resolved, name)) {
    *kind = t_resolved.kind;
    return kNativeOk;
  }
  for (std::uint32_t k : {std::uint32_t{kNativeKindTenGig}, std::uint32_t{kNativeKindCurrent}}) {
    if (vyk_native_find_instance(k, name, &id) == kNativeOk) {
      *kind = k;
      t_resolved.valid = true;
      t_resolved.tables = g_tables;
      t_resolved.kind = k;
      t_resolved.id = id;
      std::memset(t_resolved.name, 0, sizeof t_resolved.name);
      std::memcpy(t_resolved.name, name, ::strnlen(name, sizeof t_resolved.name));
      return kNativeOk;
    }
  }
  return kNativeInvalid;
}

namespace {

// The id of `name` in the connection of `kind`: the thread's last resolution when it holds.
std::uint32_t Resolve(std::uint32_t kind, const char* name, std::uint64_t* id) {
  const Resolved& r = t_resolved;
  if (r.kind == kind && ResolvedNow(r, name)) {
    *id = r.id;
    return kNativeOk;
  }
  return vyk_native_find_instance(kind, name, id);
}

int Invoke(std::uint32_t kind, std::uint64_t id, std::uint64_t callback, void* p1, void* p2) {
  const Connection* c = ConnectionOf(kind);
  if (!NativeCallOnlyReads(kind, callback, p1)) ForgetDeviceSnapshot();
  return p2 == nullptr ? vmk_MgmtUserCallbackInvokeInt(c->handle, id, callback, 1, p1)
                       : vmk_MgmtUserCallbackInvokeInt(c->handle, id, callback, 2, p1, p2);
}

// The driver-answer request a kept callback answer is known by (apart from the ethtool and
// private requests' numbers).
std::uint32_t KeptAnswer(std::uint32_t kind, std::uint64_t callback) {
  return 0x4E000000u | (kind & 0xFF) << 16 | static_cast<std::uint32_t>(callback & 0xFFFF);
}

}  // namespace

std::uint32_t native_call(std::uint32_t kind, const char* name, std::uint64_t callback, int* call, void* p1,
                          void* p2) {
  std::uint64_t id = 0;
  if (std::uint32_t s = Resolve(kind, name, &id); s != kNativeOk) return s;
  *call = Invoke(kind, id, callback, p1, p2);
  return kNativeOk;
}

namespace {

// What the outermost NativeOneReading of the thread holds.
struct HeldAnswer {
  std::uint32_t kind;
  std::string name;
  std::uint64_t callback;
  std::uint64_t generation;  // DeviceSnapshotGeneration() when it was asked
  std::vector<std::uint8_t> asked;  // the buffer as the caller passed it in
  std::vector<std::uint8_t> bytes;  // and as the driver answered
};
thread_local int t_reading_depth = 0;
// The first t_held_used entries are the reading's; the others' buffers wait for the next reading.
thread_local std::vector<HeldAnswer> t_held;
thread_local std::size_t t_held_used = 0;

// The kept answer the outermost NativeOneReading of the thread holds (its buffer is reused by
// the next reading): the kept answers give it again while the generation stays (device_snapshot.h).
struct HeldKept {
  bool valid = false;
  std::uint32_t kind = 0;
  std::uint32_t request = 0;
  std::uint64_t generation = 0;
  char name[kNativeNameSize] = {};
  std::vector<std::uint8_t> bytes;
};
thread_local HeldKept t_held_kept;

}  // namespace

NativeOneReading::NativeOneReading() { ++t_reading_depth; }

NativeOneReading::~NativeOneReading() {
  if (--t_reading_depth != 0) return;
  t_held_used = 0;
  t_held_kept.valid = false;
}

std::uint32_t native_call_held(std::uint32_t kind, const char* name, std::uint64_t callback, int* call, void* p1,
                               std::size_t size) {
  if (t_reading_depth == 0 || MapiLogMask() != 0 || name == nullptr || p1 == nullptr) {
    return native_call(kind, name, callback, call, p1);
  }
  std::uint64_t id = 0;
  if (std::uint32_t s = Resolve(kind, name, &id); s != kNativeOk) return s;
  const std::uint64_t before = DeviceSnapshotGeneration();
  const auto* bytes = static_cast<const std::uint8_t*>(p1);
  HeldAnswer* held = nullptr;
  for (std::size_t i = 0; i < t_held_used; ++i) {
    HeldAnswer& a = t_held[i];
    if (a.kind == kind && a.callback == callback && a.bytes.size() == size && a.name == name) held = &a;
  }
  if (held != nullptr && held->generation == before && std::memcmp(held->asked.data(), p1, size) == 0) {
    std::memcpy(p1, held->bytes.data(), size);
    *call = VMK_OK;
    return kNativeOk;
  }
  // What the caller passed in, before the driver writes its answer over it (the buffers of the
  // reading are reused, not made again for every ask).
  thread_local std::vector<std::uint8_t> t_asked;
  t_asked.assign(bytes, bytes + size);
  *call = Invoke(kind, id, callback, p1, nullptr);
  if (*call != VMK_OK || DeviceSnapshotGeneration() != before) {
    // Nothing newer to hold: the next ask goes to the driver again.
    if (held != nullptr) held->generation = ~before;
    return kNativeOk;
  }
  if (held == nullptr) {
    if (t_held_used == t_held.size()) t_held.emplace_back();
    held = &t_held[t_held_used++];
    held->kind = kind;
    held->name = name;
    held->callback = callback;
  }
  held->generation = before;
  held->asked.swap(t_asked);
  held->bytes.assign(bytes, bytes + size);
  return kNativeOk;
}

bool native_answer_held(std::uint32_t kind, const char* name, std::uint64_t callback, const void* asked,
                        std::size_t size) {
  if (t_reading_depth == 0 || MapiLogMask() != 0 || name == nullptr || asked == nullptr) return false;
  std::uint64_t id = 0;
  if (Resolve(kind, name, &id) != kNativeOk) return false;
  const HeldAnswer* held = nullptr;
  for (std::size_t i = 0; i < t_held_used; ++i) {
    const HeldAnswer& a = t_held[i];
    if (a.kind == kind && a.callback == callback && a.bytes.size() == size && a.name == name) held = &a;
  }
  return held != nullptr && held->generation == DeviceSnapshotGeneration() &&
         std::memcmp(held->asked.data(), asked, size) == 0;
}

namespace {

// ReplayDriverAnswer of the kept answer `request` of `name`; within a reading, with the log off,
// the answer once given is held and given again without asking the kept answers.
bool ReplayKept(std::uint32_t kind, const char* name, std::uint32_t request, void* out, std::size_t size) {
  if (t_reading_depth == 0 || MapiLogMask() != 0 || name == nullptr || out == nullptr) {
    return ReplayDriverAnswer(name, request, out, size);
  }
  HeldKept& held = t_held_kept;
  const std::uint64_t generation = DeviceSnapshotGeneration();
  if (held.valid && held.request == request && held.kind == kind && held.bytes.size() == size &&
      held.generation == generation && std::strncmp(held.name, name, sizeof held.name) == 0) {
    std::memcpy(out, held.bytes.data(), size);
    return true;
  }
  if (!ReplayDriverAnswer(name, request, out, size)) return false;
  // A name longer than the room is not held (it could not be compared whole).
  if (::strnlen(name, sizeof held.name) == sizeof held.name) return true;
  held.valid = true;
  held.kind = kind;
  held.request = request;
  held.generation = generation;
  std::memset(held.name, 0, sizeof held.name);
  std::memcpy(held.name, name, std::strlen(name));
  const auto* bytes = static_cast<const std::uint8_t*>(out);
  held.bytes.assign(bytes, bytes + size);
  return true;
}

}  // namespace

bool native_kept_answer_held(std::uint32_t kind, const char* name, std::uint64_t callback, std::size_t size) {
  if (t_reading_depth == 0 || MapiLogMask() != 0 || name == nullptr) return false;
  std::uint64_t id = 0;
  if (Resolve(kind, name, &id) != kNativeOk) return false;
  const HeldKept& held = t_held_kept;
  return held.valid && held.request == KeptAnswer(kind, callback) && held.kind == kind && held.bytes.size() == size &&
         held.generation == DeviceSnapshotGeneration() && std::strncmp(held.name, name, sizeof held.name) == 0;
}

std::uint32_t native_call_kept(std::uint32_t kind, const char* name, std::uint64_t callback, int* call, void* p1,
                               std::size_t size) {
  std::uint64_t id = 0;
  if (std::uint32_t s = Resolve(kind, name, &id); s != kNativeOk) return s;
  const std::uint32_t answer = KeptAnswer(kind, callback);
  if (ReplayKept(kind, name, answer, p1, size)) {
    *call = VMK_OK;
    return kNativeOk;
  }
  const std::uint64_t before = DeviceSnapshotGeneration();
  *call = Invoke(kind, id, callback, p1, nullptr);
  if (*call == VMK_OK) RecordDriverAnswer(name, answer, p1, size, before);
  return kNativeOk;
}

std::uint32_t native_call_config_read(std::uint32_t kind, const char* name, std::uint64_t callback, int* call,
                                      NativeCommandBlock* b) {
  const bool identity = b->command == kCmdPciConfigRead && b->length == 4 &&
                        (b->offset == 0 || b->offset == 8 || b->offset == 44);
  if (!identity) return native_call(kind, name, callback, call, b);
  std::uint64_t id = 0;
  if (std::uint32_t s = Resolve(kind, name, &id); s != kNativeOk) return s;
  // Known beside the callbacks' kept answers by the offset in place of the callback. What is kept
  // is what the readers take of the block: the answer's width, its status and the word.
  const std::uint32_t answer = 0x4F000000u | (kind & 0xFF) << 16 | static_cast<std::uint32_t>(b->offset);
  struct Word {
    std::uint32_t length, status;
    std::uint8_t data[4];
  } kept{};
  if (ReplayDriverAnswer(name, answer, &kept, sizeof kept)) {
    b->length = kept.length;
    b->status = kept.status;
    std::memcpy(b->data, kept.data, sizeof kept.data);
    *call = VMK_OK;
    return kNativeOk;
  }
  const std::uint64_t before = DeviceSnapshotGeneration();
  *call = Invoke(kind, id, callback, b, nullptr);
  if (*call == VMK_OK && b->status == 0) {
    kept.length = b->length;
    kept.status = b->status;
    std::memcpy(kept.data, b->data, sizeof kept.data);
    RecordDriverAnswer(name, answer, &kept, sizeof kept, before);
  }
  return kNativeOk;
}

std::uint32_t native_copy_name(const vmk_Name& field, char* text, std::uint32_t size) {
  if (text == nullptr || size == 0) return kNativeInvalid;
  const char* value = vmk_NameToString(&field);
  std::size_t n = std::strlen(value);
  if (n > size - 1) n = size - 1;
  std::memcpy(text, value, n);
  text[n] = '\0';
  return kNativeOk;
}

namespace {

// The four numbers of a plain address: each one to nine digits, separated by colons (what the
// drivers write; a text read this way reads the same by sscanf). False for any other form.
bool PlainAddress(const char* text, int numbers[4]) {
  for (int i = 0; i < 4; ++i) {
    if (i != 0 && *text++ != ':') return false;
    int value = 0;
    int digits = 0;
    for (; *text >= '0' && *text <= '9'; ++text, ++digits) {
      if (digits == 9) return false;
      value = value * 10 + (*text - '0');
    }
    if (digits == 0) return false;
    numbers[i] = value;
  }
  return true;
}

}  // namespace

std::uint32_t native_parse_pci_address(const vmk_Name& field, std::uint32_t* bus, std::uint32_t* device,
                                       std::uint32_t* function, std::uint32_t* segment) {
  char text[sizeof field.string + 1];
  native_copy_name(field, text, sizeof text);
  int n[4] = {};
  if (!PlainAddress(text, n) && std::sscanf(text, "%d:%d:%d:%d", &n[0], &n[1], &n[2], &n[3]) != 4) {
    return kNativeInvalid;
  }
  const int s = n[0], b = n[1], d = n[2], f = n[3];
  *segment = static_cast<std::uint32_t>(s);
  *bus = static_cast<std::uint32_t>(b);
  *device = static_cast<std::uint32_t>(d);
  *function = static_cast<std::uint32_t>(f);
  return kNativeOk;
}
