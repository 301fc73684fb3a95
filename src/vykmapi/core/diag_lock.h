#pragma once
// Diagnostic mode: one process at a time holds an adapter function, across processes, through a
// System V set keyed by the MD5 fold of the function's permanent MAC text. The self tests and
// driver suspend run only while the caller holds it. The mode's entries, which open the driver
// node and ask the legacy driver, are in vykmapi/entries/diag_mode.h.

#include <sys/types.h>

#include <cstdint>

#include "vykmapi/base/adapter_record.h"

// The descriptor word of a native function in diagnostic mode: it has no driver node.
inline constexpr int kNativeDiagMarker = -2;

// How long a lock that another process holds is waited for (in the set's own queue) before it
// counts as busy (63). A read's or a change's diagnostic mode waits long enough for another
// command's read, or its change of the adapter, to end: those hold a function for milliseconds
// to a second or so; a self test or a firmware update that holds it longer still makes the
// others answer busy.
inline constexpr unsigned kDiagWaitSeconds = 10;
// The adapter queries' trial of the lock (the held-elsewhere word) waits as long as a brief hold
// lasts (another command's trial, or one bracketed read of a function's configuration), so that
// a list beside a long self test is not slowed by the seconds above for each function.
inline constexpr unsigned kTrialWaitMilliseconds = 50;

// The wait of a read's or a change's lock in force, in milliseconds: kDiagWaitSeconds, or what a
// test set.
unsigned DiagWaitMilliseconds();
void SetDiagWaitForTesting(unsigned milliseconds);

// The lock key of a function, or false with the status that refuses it.
bool DiagKey(const AdapterRecord* rec, std::uint32_t* key, std::uint32_t* status);
// The System V key of the set for a lock key: the key itself on a real host, one of the host
// root's own under a simulated host (copies of one host share MACs).
key_t DiagSetKey(std::uint32_t key);

// The set word of a function whose lock a trial found free (TakeDiagSet with `look`): no set was
// made for it, so giving it back gives nothing back.
inline constexpr int kLookedDiagSet = -3;

// Takes the set of the function's lock (*set holds it), waiting up to `wait_ms` milliseconds
// while another process holds it: 0; DiagKey's status for a function without a lock key; 63 when
// another process still holds it (at once, for the rest of the command, once its holder has
// outlasted a whole wait of a read's or a change's lock); 104 when a set at its key is not this system's
// (another user's, or open to others), which is met once per command (the library's
// initialisation, or VykmapiBeginCommand) and answered at once after that within the command,
// since waiting cannot change it. The duplicate-MAC
// functions of two OEM brands' 10G boards lock by service name when the MAC's set is held.
// With `look` (a trial that gives the lock back at once), a lock whose key has no set and room
// for one is answered as taken without making its set (*set is kLookedDiagSet): making, taking
// and removing it would log nothing and answer the same, and no peer meets a set it would have
// been refused by. A set at the key is taken as without `look`.
std::uint32_t TakeDiagSet(const AdapterRecord* rec, int* set, unsigned wait_ms, bool look = false);
// Gives back a set that TakeDiagSet took: the lock, then this process's use of the set.
void ReleaseDiagSet(int set);
// Forgets the refused sets, and the sets whose holder outlasted a whole wait (the library's first
// initialisation, and each command of a process that runs several: a new command meets them
// again, and waits for a held one again).
void ForgetRefusedDiagSets();
// Leaves diagnostic mode: the function's set given back and its driver node closed; 0.
std::uint32_t UnInitDiag(AdapterRecord* rec);
