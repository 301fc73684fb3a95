#include "memory_nvram.h"

#include "fwtool/nvm/vpd.h"
#include "fwtool/tcl_loader.h"
#include "sim/images/nvram_image.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace skelder::fwtool::nvm::testing {

MemoryNvram* MemoryNvram::current_ = nullptr;

std::vector<std::uint8_t> TenGigNvram() {
  std::vector<std::uint8_t> image(0x4000, 0);
  const std::uint8_t magic[4] = {0x66, 0x99, 0x55, 0xAA};
  std::copy(std::begin(magic), std::end(magic), image.begin());
  sim::images::SealRegion(image, 0, 0x10);
  sim::images::SealRegion(image, 0x14, 0xFC);
  vpd_info info{};
  std::snprintf(info.product_name, sizeof info.product_name, "Fixed block adapter");
  std::snprintf(info.pn, sizeof info.pn, "PN-1");
  std::snprintf(info.sn, sizeof info.sn, "SN-1");
  std::array<std::uint8_t, kVpdBuildBufferSize> block{};
  vpd_build(&info, block);
  ReverseWords(block.data(), block.size());
  std::copy(block.begin(), block.end(), image.begin() + 0x540);
  return image;
}

namespace {

// An interpreter of its own, the Tcl library loaded first.
Tcl_Interp* NewInterp() {
  if (!LoadTclLibrary()) std::abort();
  return Tcl_CreateInterp();
}

}  // namespace

MemoryNvram::MemoryNvram(std::vector<std::uint8_t> bytes, std::uint32_t nic_type, std::uint32_t chip_id)
    : bytes_(std::move(bytes)), interp_(NewInterp()) {
  current_ = this;
  context_.interp = interp_;
  context_.device_handle = 7;
  context_.chip_id = chip_id;
  context_.nic_type = nic_type;
  context_.nvram_size = static_cast<std::uint32_t>(bytes_.size());
  context_.get_device = &GetDevice;
  context_.read_dword = &ReadDword;
  context_.write_dword = &WriteDword;
  context_.read_block = &ReadBlock;
  context_.write_block = &WriteBlock;
  context_.tcl_eval = &Eval;
  current_context_ = new CurrentToolContext(&context_);
  Toe("DEV", "7");
  Toe("IS_VPD_IMAGE", "0");
}

MemoryNvram::~MemoryNvram() {
  delete current_context_;
  Tcl_DeleteInterp(interp_);
  current_ = nullptr;
}

void MemoryNvram::Toe(const std::string& name, const std::string& value) {
  Tcl_SetVar2(interp_, "::toe", name.c_str(), value.c_str(), TCL_GLOBAL_ONLY);
}

int MemoryNvram::ReadBlock(std::uint32_t, std::uint32_t offset, std::uint32_t count, std::uint8_t* buffer, int swap) {
  if (current_ == nullptr || std::uint64_t{offset} + count > current_->bytes_.size()) return 1;
  std::memcpy(buffer, current_->bytes_.data() + offset, count);
  if ((swap & 0xFF) != 0) ReverseWords(buffer, count);
  return 0;
}

int MemoryNvram::WriteBlock(std::uint32_t, std::uint32_t offset, std::uint32_t count, const std::uint8_t* buffer,
                            int swap) {
  if (current_ == nullptr || std::uint64_t{offset} + count > current_->bytes_.size()) return 1;
  const int n = current_->writes_++;
  if (current_->fail_from_ >= 0 && n >= current_->fail_from_) return 1;
  std::vector<std::uint8_t> given(buffer, buffer + count);
  if ((swap & 0xFF) != 0) ReverseWords(given.data(), given.size());
  std::memcpy(current_->bytes_.data() + offset, given.data(), count);
  return 0;
}

int MemoryNvram::ReadDword(std::uint32_t h, std::uint32_t offset, std::uint32_t* dword, int swap) {
  return ReadBlock(h, offset, 4, reinterpret_cast<std::uint8_t*>(dword), swap);
}
int MemoryNvram::WriteDword(std::uint32_t h, std::uint32_t offset, std::uint32_t dword, int swap) {
  return WriteBlock(h, offset, 4, reinterpret_cast<const std::uint8_t*>(&dword), swap);
}

int MemoryNvram::GetDevice(Tcl_Interp* interp, const char* name, int* value) {
  const char* text = Tcl_GetVar2(interp, "::toe", name, TCL_GLOBAL_ONLY);
  if (text == nullptr) return 1;
  *value = static_cast<int>(std::strtol(text, nullptr, 10));
  return 0;
}

int MemoryNvram::Eval(Tcl_Interp*, const char* script) {
  if (current_ != nullptr) current_->evaluated_.emplace_back(script);
  return 0;
}

}  // namespace skelder::fwtool::nvm::testing
