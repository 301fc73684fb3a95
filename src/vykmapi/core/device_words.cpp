#include "vykmapi/core/device_words.h"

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
