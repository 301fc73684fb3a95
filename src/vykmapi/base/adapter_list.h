#pragma once
// Adapter records, the lists that hold them and the handles they are known by.

#include <cstdint>
#include <vector>

#include "vykmapi/base/adapter_record.h"

struct AdapterList {
  AdapterRecord* head;
  AdapterRecord* tail;
};

// The library's lists of one build and the counter of its handles.
struct AdapterLists {
  AdapterList phy_list;
  AdapterList second_list;  // searched by some entries; nothing appends to it
  AdapterList third_list;   // as the second list
  AdapterList iscsi_list;
  AdapterList fcoe_list;
  std::uint32_t handle_count;
};

// A zeroed record with the defaults of a new record; null when memory is short.
AdapterRecord* AllocAdapterRecord();
// Gives back a diagnostic lock the record holds, closes what it keeps open and releases it.
// Always 1.
int FreeAdapterRecord(AdapterRecord* rec);
// Releases every record of a chain. Always 1.
int FreeAdapterList(AdapterRecord* head);
void FreeAdapterList(AdapterList* list);

// 0 when an argument is null, else 1.
int AppendAdapterList(AdapterRecord* rec, AdapterRecord** head, AdapterRecord** tail);
// The live record with the handle, copied whole into `copy`; null (copy untouched) when none.
AdapterRecord* FindAdapterByHandle(std::uint32_t handle, AdapterRecord* head, AdapterRecord* copy);
// The same by service name, compared ignoring case.
AdapterRecord* FindAdapterByName(const char* name, AdapterRecord* head, AdapterRecord* copy);
// Unlinks the record with the handle and answers it (not released); null when absent.
AdapterRecord* RemoveAdapterFromList(std::uint32_t handle, AdapterRecord** head, AdapterRecord** tail);
// Unlinks and answers the first record.
AdapterRecord* PopAdapterList(AdapterRecord** head, AdapterRecord** tail);

// Gives `rec` the next free handle of `lists`: the counter's value unless a record of the lists
// holds it; after 0xFFFFFFFF the counter goes on at 1, and 0 is never given.
void AssignNextHandle(AdapterLists* lists, AdapterRecord* rec);
// True when a record of the lists holds the handle.
bool HandleInUse(const AdapterLists& lists, std::uint32_t handle);

// Gives handles as AssignNextHandle does to the records of a build, one after another: the
// handles the lists hold are gathered once, when the batch is made, instead of searched for each
// record. While it lives, only the batch gives handles to the lists' records and no record
// leaves them.
class HandleBatch {
 public:
  explicit HandleBatch(AdapterLists* lists);
  void Assign(AdapterRecord* rec);

 private:
  AdapterLists* lists_;
  std::vector<std::uint32_t> in_use_;  // sorted
};

// After a refresh: every new record of `lists` whose service name matches a record of the
// corresponding old list takes that record's handle and what this process holds on it (the
// diagnostic lock and the descriptors); the rest get fresh handles above every kept one.
void KeepAdapterHandles(AdapterLists* lists, AdapterList* old_phy, AdapterList* old_second, AdapterList* old_iscsi,
                        AdapterList* old_fcoe);
