#pragma once
// Registers the families' kinds of store with the device changes (core/device_change.h): the
// earlier families' NVRAM ranges (10G, gigabit, second gigabit), the current family's NVM images
// and the Lkp edition's option lists, and the current family's check that a chip took a change
// at a reboot. Called by the library's start before any record is completed.

void RegisterDeviceChangeKinds();
