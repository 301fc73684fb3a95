#include "vykmapi/core/device_words.h"

#include <atomic>

namespace {

std::atomic<std::uint64_t> g_scans{0};
constinit thread_local int t_scan_depth = 0;
constinit thread_local std::uint64_t t_scan = 0;
constinit thread_local std::uint64_t t_last_scan = 0;  // the last closed scan's, for a take-up

}  // namespace

std::uint64_t ThisThreadsHostScan() { return t_scan; }

void NoteHostScanOpened(bool take_up_last) {
  if (t_scan_depth++ != 0) return;
  t_scan = take_up_last && t_last_scan != 0 ? t_last_scan : g_scans.fetch_add(1, std::memory_order_relaxed) + 1;
  t_last_scan = 0;
}

void NoteHostScanClosed() {
  if (t_scan_depth == 0 || --t_scan_depth != 0) return;
  t_last_scan = t_scan;
  t_scan = 0;
}

std::uint32_t DeviceWords::FromDevice(std::uint32_t address, std::uint32_t* value) const {
  // The read is the accessor's own: it neither answers from nor joins a run a caller's scope may
  // be reading.
  LiveDeviceReads direct;
  *value = 0;
  const std::uint32_t status = read_(rec_, address, value);
  if (status != 0) *value = 0;
  return status;
}

std::uint32_t DeviceWords::Word(std::uint32_t address, std::uint32_t* value) const {
  if (ReplayKeptWord(rec_, block_, address, value)) return 0;
  const std::uint64_t before = DeviceSnapshotGeneration();
  const std::uint32_t status = FromDevice(address, value);
  RecordKeptWord(rec_, block_, address, status == 0, *value, before);
  return status;
}

std::uint32_t DeviceWords::Live(std::uint32_t address, std::uint32_t* value) const {
  return FromDevice(address, value);
}
