#pragma once
// The chip registers and byte images of an adapter, as every driver model reaches them, and
// what the chip does on a write beyond keeping the value: self-clearing bits, a mailbox that
// answers a command, a directory the firmware rewrites. Each such behaviour is one row of the
// hook tables in registers.cpp.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "sim/context.h"

namespace skelder::sim {

// Register words of a function's adapter: lasting writes first, then the description, then the
// family's defaults; an address none of them has reads 0 and is recorded in the journal as an
// unlisted read. False for an address the chip does not have.
bool ReadRegister(SimContext& ctx, const Function& fn, std::uint32_t address, std::uint32_t* value);
// A register write through the hooks; false when it could not be kept.
bool WriteRegister(SimContext& ctx, const Function& fn, std::uint32_t address, std::uint32_t value);
// Keeps a register value as it is, past the hooks (for hooks that answer in other registers).
bool StoreRegister(SimContext& ctx, const Adapter& adapter, std::uint32_t address, std::uint32_t value);

// Bytes into an image of the adapter's state folder, then the image hooks; false when the image
// is missing, too short or cannot be written.
bool WriteAdapterImage(SimContext& ctx, const Adapter& adapter, const std::string& image, std::size_t offset,
                       std::span<const std::uint8_t> data);

struct RegisterWrite {
  SimContext& ctx;
  const Function& fn;
  std::uint32_t address;
  std::uint32_t value;  // what the register keeps; a hook may change it
  bool keep = true;     // false: nothing is kept (a command register that only triggers)
};
// Runs before the value is kept.
using RegisterHook = void (*)(RegisterWrite& write);

struct RegisterHookRow {
  std::optional<Family> family;  // none: every family
  std::uint32_t first;           // the addresses it watches, both ends included
  std::uint32_t last;
  RegisterHook hook;
};

struct ImageWrite {
  SimContext& ctx;
  const Adapter& adapter;
  const std::string& image;  // "nvram.bin"
  std::size_t offset;
  std::span<const std::uint8_t> data;  // as written
};
// Runs after the bytes are in the image.
using ImageHook = void (*)(ImageWrite& write);

struct ImageHookRow {
  std::optional<Family> family;  // none: every family
  const char* image;
  ImageHook hook;
};

// Tests: rows run after the built-in ones until replaced (empty spans: none). The rows must
// outlive their use.
void SetExtraWriteHooksForTesting(std::span<const RegisterHookRow> registers, std::span<const ImageHookRow> images);

}  // namespace skelder::sim
