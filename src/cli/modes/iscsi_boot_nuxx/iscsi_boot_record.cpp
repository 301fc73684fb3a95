#include "cli/modes/iscsi_boot_nuxx/iscsi_boot_record.h"

#include <algorithm>

#include "cli/modes/kit/value_converters.h"

namespace skelder::cli::iscsi_boot {
namespace {

constexpr std::size_t kBlocksStart = 4;

// Blocks beyond the record's four are never asked for (the commands refuse such a port first);
// the last one stands in so that no byte outside the record is reached.
std::uint8_t* BlockStart(objects::DvIscsiBootCfg& record, std::uint32_t port) {
  return record.bytes + kBlocksStart + kBlockBytes * std::min(port, kBlockCount - 1);
}

}  // namespace

PortBlock::PortBlock(objects::DvIscsiBootCfg& record, std::uint32_t port)
    : mBlock(BlockStart(record, port), kBlockBytes) {}

std::uint32_t PortBlock::PfNumber() {
  return static_cast<std::uint32_t>(kit::FieldNumber(CtrlWord()) & kPfNumberMask);
}

void PortBlock::SetPfNumber(std::uint32_t pf) {
  const std::uint64_t word = kit::FieldNumber(CtrlWord());
  kit::SetFieldNumber(CtrlWord(), (word & ~std::uint64_t{kPfNumberMask}) | (pf & kPfNumberMask));
}

bool PortBlock::Ipv6() { return Flag(GenericCtrlFlags(), kIpv6Enabled); }

bool PortBlock::Flag(std::span<std::uint8_t> word, std::uint32_t mask) {
  return (kit::FieldNumber(word) & mask) == mask;
}

}  // namespace skelder::cli::iscsi_boot
