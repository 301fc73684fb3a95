#include "fwtool/nvm/component_version.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "fwtool/nvm/tool_text.h"
#include "fwtool/nvm/yzb_format.h"
#include "runtime/byte_order.h"
#include "runtime/str_append.h"

namespace skelder::fwtool::nvm {

namespace {

using runtime::StrAppend;

std::uint32_t Be32(std::span<const std::uint8_t> data, std::size_t offset) { return runtime::Be32(data.data() + offset); }
std::uint32_t Le32(std::span<const std::uint8_t> data, std::size_t offset) { return runtime::Le32(data.data() + offset); }

void Clear(char* out) { out[0] = '\0'; }

void Append(char* out, std::size_t out_size, const std::string& piece) { StrAppend(out, out_size, piece.c_str()); }

void DropLastCharacter(char* out) {
  const std::size_t n = std::strlen(out);
  if (n != 0) out[n - 1] = '\0';
}

void AppendDottedWord(char* out, std::size_t out_size, std::uint32_t v, const char* tail) {
  Append(out, out_size, Format("%d.%d.%d.%d%s", static_cast<int>(v >> 24), static_cast<int>(v >> 16 & 0xFF),
         static_cast<int>(v >> 8 & 0xFF), static_cast<int>(v & 0xFF), tail));
}

void BootAgentVersions(std::uint32_t family, std::span<const std::uint8_t> data, char* out, std::size_t out_size) {
  Clear(out);
  OptionRomVersions versions{};
  OptionRomNames names{};
  names.fill("");
  if (GetOptionRomVersions(family, data, versions, names) != 0) return;
  for (std::size_t slot = 0; slot < kOptionRomSlots; ++slot) {
    const std::uint32_t v = versions[slot];
    if (v == 0) continue;
    if (v < 0x10000) {
      Append(out, out_size, Format("%s %d.%d.%d;", names[slot], static_cast<int>(v >> 12), static_cast<int>(v >> 8 & 15),
             static_cast<int>(v & 255)));
    } else {
      Append(out, out_size, Format("%s %d.%d.%d.%d;", names[slot], static_cast<int>(v >> 16 & 15),
             static_cast<int>(v >> 12 & 15), static_cast<int>(v >> 8 & 15), static_cast<int>(v & 255)));
    }
  }
  DropLastCharacter(out);
}

}  // namespace

void GetComponentVersionString(std::uint32_t family, std::uint32_t tag, std::span<const std::uint8_t> data, char* out,
                               std::size_t out_size) {
  if (out == nullptr || out_size == 0) return;
  const std::size_t n = data.size();
  switch (tag) {
    case kTagMfw: {
      Clear(out);
      if (n < 16) return;
      char text[20] = {};
      for (std::size_t w = 0; w < 16; w += 4) {
        for (std::size_t k = 0; k < 4; ++k) text[w + k] = static_cast<char>(data[w + 3 - k]);
      }
      StrAppend(out, out_size, text);
      return;
    }
    case kTagPldm:
      Clear(out);
      if (n >= 12) {
        const std::uint32_t v = Le32(data, 8);
        Append(out, out_size, Format("PLDM %d.%d.%d.%d", static_cast<int>(v >> 24), static_cast<int>(v >> 16 & 0xFF),
               static_cast<int>(v >> 8 & 0xFF), static_cast<int>(v & 0xFF)));
      }
      return;
    case kTagZot:
      BootAgentVersions(family, data, out, out_size);
      return;
    case kTagFboot:
    case kTagIboot:
      if (n < 4) return Clear(out);
      Append(out, out_size, Format("v%d.%d.%d", data[1], data[2], data[3]));
      return;
    case kTagWyc: {
      Clear(out);
      char text[8] = {};
      for (std::size_t i = 0; i < 7 && i < n && data[i] != 0; ++i) text[i] = static_cast<char>(data[i]);
      StrAppend(out, out_size, text);
      return;
    }
    case kTagL2t:
      if (n < 3) return Clear(out);
      Append(out, out_size, Format("L2T %d.%d.%d", data[0], data[1], data[2]));
      return;
    case kTagInitHw: {
      if (n < 4) return Clear(out);
      const std::uint64_t o = Le32(data, 0);
      if (o + 8 > n) return Clear(out);
      AppendDottedWord(out, out_size, Be32(data, static_cast<std::size_t>(o + 4)), ";");
      DropLastCharacter(out);
      return;
    }
    case kTagPhy:
      if (n < 4) return Clear(out);
      AppendDottedWord(out, out_size, Be32(data, 0), "");
      return;
    default:
      Clear(out);
      return;
  }
}

}  // namespace skelder::fwtool::nvm
