#include "cli/modes/storage/lun_fields.h"

#include "cli/modes/kit/identifiers.h"

namespace skelder::cli::storage {
namespace {

// The peripheral device types, as the answers name them.
constexpr kit::ValueText kDeviceTypes[] = {
    {0, "Disk"},
    {1, "Tape"},
    {2, "Printer"},
    {3, "Processor"},
    {4, "Write Once Device"},
    {5, "Cd Dvd"},
    {6, "Scanner"},
    {7, "Optical Memory"},
    {8, "Medium Changer"},
    {9, "Comminucation Device"},
    {10, "Invalid 1"},
    {11, "Invalid 2"},
    {12, "Storage Array Controller"},
    {13, "Enclosure"},
    {14, "Simplified Direct Access"},
    {15, "Optical Card"},
    {16, "Bridge Controller"},
    {17, "Object Based Storage"},
};

}  // namespace

const char* DeviceTypeName(std::uint8_t deviceType) { return kit::TextOfValue(kDeviceTypes, deviceType); }

kit::FieldList LunInfoFields(const LunValues& lun) {
  return {
      kit::IntField("Scsi Unit Number", lun.number, kIntU64),
      kit::IntField("Capacity In MB", CapacityInMb(lun.capacity), kIntU64),
      kit::StringField("Vendor ID", lun.vendor),
      kit::StringField("Product ID", lun.product),
      kit::StringField("Product Rev Level", lun.revision),
      kit::StringField("Device Type", DeviceTypeName(lun.deviceType)),
  };
}

}  // namespace skelder::cli::storage
