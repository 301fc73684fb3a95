#pragma once
// Current-family adapter details: the adapter's "current" object in the host description.
// Add the family's keys here and in family_current.cpp.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/description/common.h"
#include "sim/description/current_chip.h"
#include "sim/description/current_flash.h"
#include "sim/description/native_answers.h"

namespace skelder::sim {

// One NVM configuration option's default value: {"id": 117, "entity": 0, "length": 1,
// "value": 1} or {"id": 1, "entity": 2, "bytes": "00000000e8030000"}.
struct NvmOption {
  std::uint16_t id = 0;
  std::uint8_t entity = 0;             // port or function number; 0 for global options
  std::vector<std::uint8_t> value;     // little-endian, the option's length
};

// A transceiver module in a port's cage: {"port": 0, "a0": "0304...", "a2": "...",
// "inserted": true, "tx_disabled": false, "tx_reset": false, "rx_loss": false}.
// Pages are hexadecimal bytes from byte 0 (the rest zero).
struct Transceiver {
  std::uint32_t port = 0;
  std::array<std::uint8_t, 256> a0{};
  std::array<std::uint8_t, 256> a2{};
  bool inserted = true;
  bool tx_disabled = false;
  bool tx_reset = false;
  bool rx_loss = false;
  // "answers": [inserted, tx_disabled, tx_reset, rx_loss], the bytes the driver answers to the
  // four status queries as they are (instead of 0 or 1 from the flags above).
  std::optional<std::array<std::uint8_t, 4>> answers;
};

struct CurrentFamilyAdapter {
  // Chip registers read through driver command 3 (selector 0). The chip-number, revision and
  // metal registers default from the device id and revision.
  RegisterMap registers;
  // "self_clearing": {"0x1000": "0x80000000"}: bits of a register that read back 0 once written.
  RegisterMap self_clearing;
  // The flash image (NVM directory and images), read through the NVM access callback; kept in
  // the state folder as "nvm.bin": as raw bytes ("nvm"), or laid out from images ("flash",
  // current_flash.h).
  ImageDescription nvm;
  FlashDescription flash;
  // "chip": the public area, the live NVM_CFG1 copy, the external-PHY upgrade (current_chip.h).
  ChipDescription chip;
  // DCBX buffers, self tests, published instance names (native_answers.h).
  NativeAnswers native_answers;
  // "options": the NVM configuration option store (commands 35 to 37); lasting writes in the
  // state folder.
  std::vector<NvmOption> options;
  // "default_restore_status": the driver status of a default-restore request (0 or 3).
  std::uint32_t default_restore_status = 0;
  // "transceivers": the modules of the ports (a port without one has an empty cage).
  std::vector<Transceiver> transceivers;
  // "rdma": {"mtu": 1024, "text": "RoCE", "functions": [0, 1]}: the RDMA information of the
  // PCI functions listed (of every function without a list); absent, and on a function the list
  // leaves out: the driver refuses it.
  bool rdma = false;
  std::uint32_t rdma_mtu = 0;
  std::string rdma_text;
  std::optional<std::vector<std::uint32_t>> rdma_functions;

  bool RdmaOn(std::uint32_t function) const;
  // "vantix": the Vantix information byte.
  std::uint8_t vantix = 0;

  const NvmOption* FindOption(std::uint16_t id, std::uint8_t entity) const;
  const Transceiver* TransceiverOf(std::uint32_t port) const;
};

}  // namespace skelder::sim
