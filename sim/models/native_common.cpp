/*
 * Answers request blocks in place: DispatchCommand takes the command number from the caller's
 * block, finds its row in the model's table, lets a described fault answer first, and otherwise
 * runs the handler and stores its result in the block's status field. Handlers read their
 * arguments from the same fields they answer in, so an input has to be read before it is
 * overwritten. A negative handler result fails the whole callback, while a positive one is a
 * driver status inside a successful call. The answers come from the adapter's description, the
 * lasting state and the register model.
 */
#include "sim/models/native_common.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "platform/number_text.h"
#include "sim/bytes.h"
#include "sim/journal.h"
#include "sim/models/ethtool_common.h"
#include "sim/models/registers.h"
#include "sim/pci_config.h"

namespace skelder::sim::native {

namespace {

Access RegisterCommandOf(const std::uint8_t* block) {
  Access a;
  a.address = GetU64(block, kCmdOffset);
  a.sub = GetU32(block, kCmdSelector);
  return a;
}

}  // namespace

// Constant-initialised, so command tables in other files can point at it whatever order static
// objects are set up in.
constinit const RequestAim kRegisterCommandAim{kAimAddress, RegisterCommandOf};

Access NvmAccessOf(const std::uint8_t* block) {
  Access a;
  a.offset = GetU32(block, kNvmOffset);
  a.length = GetU32(block, kNvmLength);
  a.sub = GetU32(block, kNvmCommand);
  return a;
}

int DispatchCommand(MgmtCall& call) {
  std::uint8_t* block = call.Param(0);
  std::uint32_t command = GetU32(block, kCmdCommand);
  for (const CommandRow& row : call.model.commands) {
    if (row.command != command) continue;
    int rc = VMK_OK;
    Access access = row.aim != nullptr ? row.aim->of(block) : Access{};
    // The empty check avoids building the name when no faults are described; command 3 is looked
    // up as "command.3". With no response field in this block, an "rc" fault becomes the
    // callback's own result.
    if (!call.ctx.faults.empty() &&
        ApplyFault(call, "command." + std::to_string(command), block, kCmdStatus, &rc, kNoResponseField, access)) {
      return rc;
    }
    int status = row.handler(call, block);
    // The status field stays as the caller left it, since the call fails as a whole.
    if (status < 0) return VMK_FAILURE;
    PutU32(block, kCmdStatus, static_cast<std::uint32_t>(status));
    return VMK_OK;
  }
  PutU32(block, kCmdStatus, kStatusFailed);
  return VMK_OK;
}

// Needs call.fn, which is null for drivers with the single instance 0.
const Fault* FaultOn(MgmtCall& call, std::string_view request, const Access& access) {
  return call.ctx.faults.Hit({call.fn->interface, call.fn->adapter->name, call.model.signature}, request, access);
}

bool ApplyFault(MgmtCall& call, std::string_view request, std::uint8_t* block, std::size_t status_at, int* rc,
                std::size_t response_at, const Access& access) {
  const Fault* f = FaultOn(call, request, access);
  if (f == nullptr) return false;
  *rc = VMK_OK;
  if (f->effect == Fault::Effect::kDriverStatus) {
    PutU32(block, status_at, static_cast<std::uint32_t>(f->value));
  } else if (f->effect == Fault::Effect::kRc && response_at != kNoResponseField) {
    // Status 0 says the driver took the request, so the failure shows only in the response field.
    PutU32(block, status_at, 0);
    PutU32(block, response_at, static_cast<std::uint32_t>(f->value));
  } else {
    *rc = f->effect == Fault::Effect::kRc ? f->value : VMK_FAILURE;
  }
  return true;
}

// Every family but the current one is taken as 10G, so the function must belong to one of these
// two.
const NativeAnswers& AnswersOf(const Function& fn) {
  return fn.adapter->family == Family::kCurrent ? fn.adapter->current->native_answers
                                                : fn.adapter->ten_gig->native_answers;
}

nlohmann::json FunctionSetting(MgmtCall& call, const std::string& key) {
  return call.ctx.state.Get(call.fn->adapter->name, call.fn->interface + "." + key);
}

bool SetFunctionSetting(MgmtCall& call, const std::string& key, nlohmann::json value) {
  return call.ctx.state.Set(call.fn->adapter->name, call.fn->interface + "." + key, std::move(value));
}

// Delivers one dword and answers length 4, whatever length the caller put in the block.
int PciConfigRead(MgmtCall& call, std::uint8_t* block) {
  auto offset = static_cast<std::uint32_t>(GetU64(block, kCmdOffset));
  PutU32(block, kCmdData, ConfigDword(*call.fn, offset));
  PutU32(block, kCmdLength, 4);
  return 0;
}

int RegisterRead(MgmtCall& call, std::uint8_t* block) {
  std::uint32_t value = 0;
  if (!ReadRegister(call.ctx, *call.fn, static_cast<std::uint32_t>(GetU64(block, kCmdOffset)), &value)) {
    return kStatusFailed;
  }
  PutU32(block, kCmdData, value);
  PutU32(block, kCmdLength, 4);
  return 0;
}

// The test number arrives in the data field and the verdict leaves only as driver status: with
// failures {2}, test 2 answers 1 and test 3 answers 0.
int SelfTest(MgmtCall& call, std::uint8_t* block) {
  const std::vector<std::uint32_t>& failing = AnswersOf(*call.fn).self_test_failures;
  std::uint32_t test = GetU32(block, kCmdData);
  return std::find(failing.begin(), failing.end(), test) != failing.end() ? kStatusFailed : 0;
}

// Copies from the port's buffer at +8 as many bytes as +16 asks (and the buffer holds) to the
// out-of-line buffer at +88; +16 answers the length delivered (or the description's claim).
int DcbxData(MgmtCall& call, std::uint8_t* block) {
  static const std::vector<std::uint8_t> kEmpty(1128, 0);
  const DcbxBuffer* d = AnswersOf(*call.fn).DcbxOf(call.fn->port->index);
  const std::vector<std::uint8_t>& bytes = d != nullptr ? d->bytes : kEmpty;
  std::uint64_t offset = GetU64(block, kCmdOffset);
  std::uint8_t* out = AddressAt(block, kCmdBuffer);
  // An offset equal to the size passes and delivers 0 bytes; a larger one would wrap the
  // subtraction below. With 1128 bytes, offset 1000 and 500 asked, 128 are copied.
  if (out == nullptr || offset > bytes.size()) return kStatusBadRequest;
  std::size_t n = std::min<std::size_t>(GetU32(block, kCmdLength), bytes.size() - offset);
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), n, out);
  PutU32(block, kCmdLength, d != nullptr && d->answer_length ? *d->answer_length : static_cast<std::uint32_t>(n));
  return 0;
}

int LedBlink(MgmtCall&, std::uint8_t*) { return 0; }

int LinkSpeed(MgmtCall& call, std::uint8_t* block) {
  const Link& link = call.fn->port->link;
  PutU32(block, kCmdData, link.up ? link.speed_mbps : 0);
  return 0;
}

void FillStats(const Function& fn, std::uint8_t* block, std::size_t size) {
  std::memset(block, 0, size);
  // Fills whole 8-byte slots only, at most 64: a size of 100 gets 12 counters and its last 4 bytes
  // stay 0.
  for (std::size_t i = 0; i < 64 && (i + 1) * 8 <= size; ++i) {
    const std::uint64_t fallback = node::StatValue(fn, i);
    PutU64(block, i * 8, i < std::size(kStatNames) ? node::DescribedStat(fn, kStatNames[i], fallback) : fallback);
  }
}

// The field must have room for 32 bytes. Segment 0, bus 5, device 0, function 1 gives "0:5:0:1".
void PutPciAddress(std::uint8_t* field, const Function& fn) {
  // At most 31 characters and the terminating zero.
  std::string text = platform::JoinDecimal(":", {fn.adapter->domain, fn.adapter->bus, fn.PciDevice(), fn.PciFunction()});
  if (text.size() > 31) text.resize(31);
  PutText(field, 0, 32, text);
}

}  // namespace skelder::sim::native
