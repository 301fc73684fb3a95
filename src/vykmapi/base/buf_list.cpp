#include "vykmapi/base/buf_list.h"

#include <cstdlib>
#include <cstring>

void* AllocZeroBytes(std::uint32_t count) { return std::calloc(count == 0 ? 1 : count, 1); }

void SafeFree(void* p) {
  if (p != nullptr) std::free(p);
}

void FreeAndClear(void** p) {
  if (p != nullptr && *p != nullptr) {
    std::free(*p);
    *p = nullptr;
  }
}

void* AllocZeroed(std::uint64_t, std::uint32_t size) { return AllocZeroBytes(size); }

int BufListInit(BUF_LIST* list) {
  list->head = static_cast<BUF_NODE*>(AllocZeroBytes(sizeof(BUF_NODE)));
  list->count = 0;
  return 0;
}

BUF_NODE* BufListHead(BUF_LIST* list) { return list != nullptr ? list->head : nullptr; }

int BufListAdd(BUF_LIST* list, const std::uint8_t* data, int length) {
  if (list == nullptr || list->head == nullptr) return 1;
  auto* node = static_cast<BUF_NODE*>(AllocZeroBytes(sizeof(BUF_NODE)));
  if (node == nullptr) return 1;
  if (data != nullptr && length > 0) {
    node->data = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(length)));
    if (node->data == nullptr) {
      std::free(node);
      return 1;
    }
    std::memcpy(node->data, data, static_cast<std::size_t>(length));
  }
  node->length = static_cast<std::uint32_t>(length);
  node->next = list->head->next;
  list->head->next = node;
  ++list->count;
  return 0;
}

int BufListIsEmpty(BUF_LIST* list) {
  if (list != nullptr && list->head != nullptr && list->head->next == nullptr) return 1;
  return list == nullptr || list->count == 0 ? 1 : 0;
}

BUF_NODE* BufListNext(BUF_LIST* list, BUF_NODE* node) {
  if (list != nullptr) {
    if (list->count == 0) return nullptr;
    if (node == nullptr) return list->head != nullptr ? list->head->next : nullptr;
    return node->next;
  }
  return node != nullptr ? node->next : nullptr;
}

BUF_NODE* BufListPrev(BUF_LIST*, BUF_NODE* node) { return node != nullptr ? node->prev : nullptr; }

int BufListRemove(BUF_LIST* list, BUF_NODE* node) {
  if (list == nullptr || node == nullptr) return 0;
  BUF_NODE* before = nullptr;
  BUF_NODE* at = BufListNext(list, nullptr);
  while (at != nullptr && at != node) {
    before = at;
    at = BufListNext(list, at);
  }
  if (at == nullptr) return 0;  // not in this list
  BUF_NODE* link = before != nullptr ? before : list->head;
  link->next = node->next;
  if (node->next != nullptr) node->next->prev = before;
  SafeFree(node->data);
  std::free(node);
  --list->count;
  return 0;
}

int BufListClear(BUF_LIST* list) {
  if (list == nullptr) return 0;
  while (list->head != nullptr && list->head->next != nullptr) {
    BUF_NODE* first = list->head->next;
    list->head->next = first->next;
    if (first->next != nullptr) first->next->prev = nullptr;
    SafeFree(first->data);
    std::free(first);
  }
  SafeFree(list->head);
  list->head = nullptr;
  list->count = 0;
  return 0;
}

void BufListDestroy(BUF_LIST* list) {
  if (list == nullptr) return;
  BufListClear(list);
  std::free(list);
}

std::uint32_t BufListCount(BUF_LIST* list) { return BufListIsEmpty(list) != 0 ? 0 : list->count; }

BUF_NODE* BufListFind(BUF_LIST* list, const std::uint8_t* data, int length) {
  for (BUF_NODE* n = BufListNext(list, nullptr); n != nullptr; n = BufListNext(list, n)) {
    if (static_cast<int>(n->length) != length) continue;
    if (length == 0 || (n->data != nullptr && data != nullptr && std::memcmp(n->data, data, n->length) == 0)) return n;
  }
  return nullptr;
}
