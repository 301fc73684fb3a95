#include "vykmapi/base/adapter_list.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>

#include "platform/sys.h"
#include "vykmapi/base/handle_index.h"
#include "vykmapi/base/sem_lock.h"

namespace {

void CloseIfOpen(int* fd) {
  if (*fd != -1) skelder::platform::Close(*fd);
  *fd = -1;
}

}  // namespace

AdapterRecord* AllocAdapterRecord() {
  auto* rec = new (std::nothrow) AdapterRecord();  // every plain member zero
  if (rec == nullptr) return nullptr;
  rec->fd = -1;
  rec->hMutex = -1;
  rec->diag_fd = -1;
  rec->info.nic_type = kNicUnclassified;
  rec->vendor_id = kUnset;
  rec->device_id = kUnset;
  rec->subsys_vendor_id = kUnset;
  rec->subsys_id = kUnset;
  rec->revision = kUnset;
  rec->pci_bus = kUnset;
  rec->pci_device = kUnset;
  rec->location_word5 = kUnset;
  rec->irq_line = kUnset;
  rec->media_type = kUnset;
  rec->word_after_pause = kUnset;
  rec->highest_vnic_in_port = 1;
  return rec;
}

int FreeAdapterRecord(AdapterRecord* rec) {
  if (rec == nullptr) return 1;
  if (rec->hMutex != -1) {
    // A record released while this process holds its adapter gives the adapter back.
    SemOperation(rec->hMutex, 1, 0);
    SemClose(rec->hMutex);
  }
  CloseIfOpen(&rec->fd);
  CloseIfOpen(&rec->diag_fd);
  delete rec;
  NoteAdapterChainChange();
  return 1;
}

int FreeAdapterList(AdapterRecord* head) {
  while (head != nullptr) {
    AdapterRecord* next = head->next;
    FreeAdapterRecord(head);
    head = next;
  }
  return 1;
}

void FreeAdapterList(AdapterList* list) {
  FreeAdapterList(list->head);
  list->head = nullptr;
  list->tail = nullptr;
}

int AppendAdapterList(AdapterRecord* rec, AdapterRecord** head, AdapterRecord** tail) {
  if (rec == nullptr || head == nullptr || tail == nullptr) return 0;
  NoteAdapterChainChange();
  rec->next = nullptr;
  rec->prev = *tail;
  if (*tail != nullptr) {
    (*tail)->next = rec;
  } else {
    *head = rec;
  }
  *tail = rec;
  return 1;
}

AdapterRecord* FindAdapterByHandle(std::uint32_t handle, AdapterRecord* head, AdapterRecord* copy) {
  if (head == nullptr || copy == nullptr) return nullptr;
  AdapterRecord* rec = FindHandleInChain(head, handle);
  if (rec != nullptr) *copy = *rec;
  return rec;
}

AdapterRecord* FindAdapterByName(const char* name, AdapterRecord* head, AdapterRecord* copy) {
  if (name == nullptr || head == nullptr || copy == nullptr) return nullptr;
  for (AdapterRecord* rec = head; rec != nullptr; rec = rec->next) {
    if (::strcasecmp(rec->service_name, name) == 0) {
      *copy = *rec;
      return rec;
    }
  }
  return nullptr;
}

namespace {

void Unlink(AdapterRecord* rec, AdapterRecord** head, AdapterRecord** tail) {
  NoteAdapterChainChange();
  if (rec->prev != nullptr) {
    rec->prev->next = rec->next;
  } else {
    *head = rec->next;
  }
  if (rec->next != nullptr) {
    rec->next->prev = rec->prev;
  } else {
    *tail = rec->prev;
  }
  rec->next = nullptr;
  rec->prev = nullptr;
}

}  // namespace

AdapterRecord* RemoveAdapterFromList(std::uint32_t handle, AdapterRecord** head, AdapterRecord** tail) {
  if (head == nullptr || tail == nullptr) return nullptr;
  for (AdapterRecord* rec = *head; rec != nullptr; rec = rec->next) {
    if (rec->handle == handle) {
      Unlink(rec, head, tail);
      return rec;
    }
  }
  return nullptr;
}

AdapterRecord* PopAdapterList(AdapterRecord** head, AdapterRecord** tail) {
  if (head == nullptr || tail == nullptr || *head == nullptr) return nullptr;
  AdapterRecord* rec = *head;
  Unlink(rec, head, tail);
  return rec;
}

bool HandleInUse(const AdapterLists& lists, std::uint32_t handle) {
  for (const AdapterList* list :
       {&lists.phy_list, &lists.second_list, &lists.third_list, &lists.iscsi_list, &lists.fcoe_list}) {
    for (const AdapterRecord* rec = list->head; rec != nullptr; rec = rec->next) {
      if (rec->handle == handle) return true;
    }
  }
  return false;
}

namespace {

// The counter's next value that `in_use` does not name, given to `rec`.
template <typename InUse>
std::uint32_t AssignFree(AdapterLists* lists, AdapterRecord* rec, InUse in_use) {
  // At most every u32 value once: a full set of handles is not reachable in memory.
  for (;;) {
    std::uint32_t handle = lists->handle_count;
    lists->handle_count = handle == 0xFFFFFFFF ? 1 : handle + 1;
    if (handle != 0 && !in_use(handle)) {
      SetRecordHandle(rec, handle);
      return handle;
    }
  }
}

}  // namespace

void AssignNextHandle(AdapterLists* lists, AdapterRecord* rec) {
  AssignFree(lists, rec, [lists](std::uint32_t handle) { return HandleInUse(*lists, handle); });
}

HandleBatch::HandleBatch(AdapterLists* lists) : lists_(lists) {
  for (const AdapterList* list :
       {&lists->phy_list, &lists->second_list, &lists->third_list, &lists->iscsi_list, &lists->fcoe_list}) {
    for (const AdapterRecord* rec = list->head; rec != nullptr; rec = rec->next) in_use_.push_back(rec->handle);
  }
  std::sort(in_use_.begin(), in_use_.end());
}

void HandleBatch::Assign(AdapterRecord* rec) {
  const std::uint32_t handle = AssignFree(lists_, rec, [this](std::uint32_t h) {
    return std::binary_search(in_use_.begin(), in_use_.end(), h);
  });
  // Handles are mostly given upwards: the new one goes at the end.
  in_use_.insert(std::upper_bound(in_use_.begin(), in_use_.end(), handle), handle);
}

namespace {

// Moves what this process holds on the old record to the new one, so that releasing the old
// record neither closes nor loses it.
void TakeOver(AdapterRecord* to, AdapterRecord* from) {
  to->hMutex = from->hMutex;
  from->hMutex = -1;
  if (to->fd == -1) {
    to->fd = from->fd;
    from->fd = -1;
  }
  if (to->diag_fd == -1) {
    to->diag_fd = from->diag_fd;
    from->diag_fd = -1;
  }
}

// A name as strcasecmp compares it: each byte folded to lower case.
std::string FoldedName(const char* name) {
  std::string folded(name, strnlen(name, kServiceNameSize));
  for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return folded;
}

// The first record of each name (compared ignoring case) of an old list, made once per rebuild.
class NameIndex {
 public:
  explicit NameIndex(AdapterRecord* head) {
    for (AdapterRecord* rec = head; rec != nullptr; rec = rec->next) first_.emplace(FoldedName(rec->service_name), rec);
  }
  AdapterRecord* Find(const char* name) const {
    const auto it = first_.find(FoldedName(name));
    return it != first_.end() ? it->second : nullptr;
  }

 private:
  std::unordered_map<std::string, AdapterRecord*> first_;
};

}  // namespace

void KeepAdapterHandles(AdapterLists* lists, AdapterList* old_phy, AdapterList* old_second, AdapterList* old_iscsi,
                        AdapterList* old_fcoe) {
  struct Pair {
    AdapterList* now;
    AdapterList* before;
  };
  const Pair pairs[] = {{&lists->phy_list, old_phy},
                        {&lists->second_list, old_second},
                        {&lists->iscsi_list, old_iscsi},
                        {&lists->fcoe_list, old_fcoe}};
  std::uint32_t largest = 0;
  bool any = false;
  for (const Pair& p : pairs) {
    const NameIndex before(p.before != nullptr ? p.before->head : nullptr);
    for (AdapterRecord* rec = p.now->head; rec != nullptr; rec = rec->next) {
      any = true;
      AdapterRecord* old = before.Find(rec->service_name);
      if (old != nullptr && old->handle != 0) {
        SetRecordHandle(rec, old->handle);
        TakeOver(rec, old);
        // A record kept once does not give its handle to a second new record of the same name.
        old->handle = 0;
        NoteAdapterChainChange();
      } else {
        SetRecordHandle(rec, 0);
      }
      if (rec->handle > largest) largest = rec->handle;
    }
  }
  lists->handle_count = any ? largest + 1 : 0;  // 0xFFFFFFFF + 1 wraps; the allocator skips 0
  HandleBatch batch(lists);
  for (const Pair& p : pairs) {
    for (AdapterRecord* rec = p.now->head; rec != nullptr; rec = rec->next) {
      if (rec->handle == 0) batch.Assign(rec);
    }
  }
}
