#pragma once
// The lookup of a record by handle in a chain of records. A chain searched twice while no chain
// changed is searched the second time through an index of its handles, made then and used until
// any chain changes: a record linked or unlinked, released, or given another handle (the
// functions of adapter_list.h and SetRecordHandle tell it). The answer is the walk's: the first
// record of the chain from `head` with the handle.

#include <cstdint>

#include "vykmapi/base/adapter_record.h"

// The first record of the chain from `head` whose handle is `handle`; null when none.
AdapterRecord* FindHandleInChain(AdapterRecord* head, std::uint32_t handle);

// The changes of the chains told so far (NoteAdapterChainChange): while it stays, every handle
// names the record it named.
std::uint64_t AdapterChainChanges();

// Tests: the indexes made since the process began.
std::uint64_t HandleIndexesMadeForTesting();
