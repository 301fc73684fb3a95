#pragma once
// The hold a command keeps on an adapter chip (its PCI domain, bus and device) while it reads or
// changes the chip's configuration, across processes: one System V counted set per chip, whose
// lock counts readers. A command holds the chip shared from its first bracketed entry on it
// (diag_bracket.h) to the command's end, so that no change of the chip falls between two of its
// reads; while a device change is open (VykmapiDeviceChange) its bracketed entries hold the chip
// alone, from the first on the chip to the change's end, so that a read beside it waits and reads
// the chip as the change left it, and two changes of one chip take turns. A hold another process
// keeps is waited for (in the set's queue) up to the diagnostic wait (DiagWaitMilliseconds), then
// the entry answers busy (63). A set that cannot be had for any other reason (one not this
// system's, the system's limits) is traced and the command goes on without the hold, as before.
//
// A change that this process reads before, or a bracket nested in a held function's diagnostic
// mode, keeps the hold it has: a shared hold becomes the change's own only when this process
// holds no function, and is then given up before the whole chip is waited for, so that two
// commands that read a chip and then change it never wait for each other's shared hold.

#include <sys/types.h>

#include <cstdint>

// Holds the chip at a PCI domain, bus and device for this command (see above): 0, or 63 when
// another process keeps it past the wait.
std::uint32_t HoldChip(std::uint32_t domain, std::uint32_t bus, std::uint32_t device);

// The scope of a device change, nested: entered when one opens, left when it ends; the
// outermost's end gives back the holds the change took alone (the command's shared holds of
// other chips stay).
void EnterChipChange();
void LeaveChipChange();
// Leaves the scope when it goes (the first thing of a change's end, so that it runs last).
struct ChipChangeEnd {
  ChipChangeEnd() = default;
  ChipChangeEnd(const ChipChangeEnd&) = delete;
  ChipChangeEnd& operator=(const ChipChangeEnd&) = delete;
  ~ChipChangeEnd() { LeaveChipChange(); }
};

// Gives back every hold of this command (the command's end, the library's end).
void ReleaseChipHolds();

// A free chip's count: a reader takes 1 of it, a change all of it.
inline constexpr int kChipReaders = 16000;

// The System V key of a chip's hold set (mixed with the host root, as the diagnostic locks' are).
key_t ChipHoldKey(std::uint32_t domain, std::uint32_t bus, std::uint32_t device);
