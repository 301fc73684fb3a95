/*
 * Serves reads and writes of an adapter's NVRAM image within the limits of its driver. GetEeprom
 * and SetEeprom check the request's range with InImage before they touch the image, and return 0
 * or a negative errno. Writes pass through StoreNvram, which settles the byte order; reads do no
 * reordering.
 */
#include "sim/models/eeprom_answers.h"

#include <linux/ethtool.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <vector>

#include "sim/models/ethtool_common.h"
#include "sim/models/ext_phy.h"
#include "sim/models/registers.h"

namespace skelder::sim::node {
namespace {

std::uint32_t AnswerLimit(const Adapter& a) {
  switch (a.family) {
    case Family::kGigabit: return a.gigabit->eeprom_answer_limit;
    case Family::kTenGig: return a.ten_gig->eeprom_answer_limit;
    default: return 0;
  }
}

// The request's range inside the image; false (with the errno to answer) when it is not.
bool InImage(NodeCall& call, const ethtool_eeprom* e, int* error) {
  const std::size_t size = NvramSize(call.ctx, call.fn);
  if (size == 0) {
    *error = EOPNOTSUPP;
    return false;
  }
  // Subtracting avoids a 32-bit sum that wraps: offset 0xFFFFFFF0 plus length 0x20 would give 0x10
  // and pass. The first test keeps the subtraction from going below zero.
  if (e->offset > size || e->len > size - e->offset) {
    *error = EINVAL;
    return false;
  }
  return true;
}

}  // namespace

int GetEeprom(NodeCall& call, std::uint8_t* record) {
  auto* e = reinterpret_cast<ethtool_eeprom*>(record);
  int error = 0;
  if (!InImage(call, e, &error)) return -error;
  std::uint32_t n = e->len;
  const std::uint32_t limit = AnswerLimit(*call.fn.adapter);
  // Cut only after the range check, so a request reaching past the image is refused even if its
  // shortened part would fit. A limit of 0 means no cut.
  if (limit != 0 && n > limit) n = limit;
  if (!call.ctx.state.ReadImage(call.fn.adapter->name, kNvramImage, e->offset, {e->data, n})) return -EIO;
  e->len = n;
  return 0;
}

bool StoreNvram(SimContext& ctx, const Adapter& adapter, std::size_t offset, std::span<const std::uint8_t> data) {
  if (adapter.family != Family::kTenGig) return WriteAdapterImage(ctx, adapter, kNvramImage, offset, data);
  std::vector<std::uint8_t> stored(data.begin(), data.end());
  // Words are counted from the start of the data, not of the image: 01 02 03 04 05 06 is stored as
  // 04 03 02 01 05 06.
  for (std::size_t i = 0; i + 4 <= stored.size(); i += 4) std::reverse(stored.begin() + i, stored.begin() + i + 4);
  return WriteAdapterImage(ctx, adapter, kNvramImage, offset, stored);
}

int SetEeprom(NodeCall& call, std::uint8_t* record) {
  auto* e = reinterpret_cast<ethtool_eeprom*>(record);
  Adapter& adapter = *call.fn.adapter;
  // Tested before the range, so an upgrade command works on an adapter without an NVRAM image.
  if (adapter.family == Family::kTenGig &&
      std::find(std::begin(kPhyUpgradeMagics), std::end(kPhyUpgradeMagics), e->magic) != std::end(kPhyUpgradeMagics)) {
    ext_phy::Command(call.ctx, adapter, call.fn.interface, e->magic);
    return 0;
  }
  if (e->magic != kNvramWriteMagic) return -EINVAL;
  int error = 0;
  if (!InImage(call, e, &error)) return -error;
  return StoreNvram(call.ctx, adapter, e->offset, {e->data, e->len}) ? 0 : -EIO;
}

}  // namespace skelder::sim::node
