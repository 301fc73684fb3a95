#pragma once
// The words of one block of a device as its readers ask for them. A word is read from the device
// when a reader first asks for it, and while a host scan is open it is kept for every function of
// the chip (the device snapshot's rule, device_snapshot.h: forgotten by any request that may change
// a device), so no word is used unread and no word is read that no reader asks for. A word that
// changes while the device runs (a temperature, a link status) is asked for with Live: read every
// time, never kept.

#include <cstdint>

#include "vykmapi/base/adapter_record.h"
#include "vykmapi/base/device_snapshot.h"

class DeviceWords {
 public:
  // One word from the device at `address`: 0 and *value, or the failing read's status (the
  // function logs its own failure lines).
  using Read = std::uint32_t (*)(AdapterRecord* rec, std::uint32_t address, std::uint32_t* value);

  DeviceWords(AdapterRecord* rec, KeptBlock block, Read read) : rec_(rec), block_(block), read_(read) {}

  // The word at `address`: 0 and *value, or the read's status (*value 0).
  std::uint32_t Word(std::uint32_t address, std::uint32_t* value) const;
  std::uint32_t Live(std::uint32_t address, std::uint32_t* value) const;

  AdapterRecord* record() const { return rec_; }

 private:
  std::uint32_t FromDevice(std::uint32_t address, std::uint32_t* value) const;

  AdapterRecord* rec_;
  KeptBlock block_;
  Read read_;
};

// The host scan open on this thread (the outermost VykmapiHostScan), as the device snapshot keeps
// its blocks: a scan that takes up the last one's blocks is the same scan as that one, any other
// is a new one. 0 while none is open. What a reader made of kept blocks in one scan holds in the
// same scan only, and only while DeviceSnapshotGeneration() stays.
std::uint64_t ThisThreadsHostScan();
// Told by the host scan as its outermost scope opens and closes.
void NoteHostScanOpened(bool take_up_last);
void NoteHostScanClosed();
