#include "storage/dlist.h"

#include "storage/alloc.h"

namespace skelder::storage {
namespace {

bool IsElement(const dlist* list, const dl_node* node) { return node != nullptr && node != list->head; }

void Unlink(dl_node* node) {
  node->prev->next = node->next;
  node->next->prev = node->prev;
}

void Link(dlist* list, dl_node* node, int direction) {
  if (list->marker == nullptr) list->marker = list->head;
  dl_node* head = list->head;
  if (head->next == nullptr) {
    node->prev = head;
    node->next = head;
    head->next = node;
    head->prev = node;
  } else if (direction != 0) {
    dl_node* mark = list->marker;
    node->prev = mark;
    node->next = mark->next;
    mark->next->prev = node;
    mark->next = node;
  } else {
    dl_node* mark = list->marker;
    node->next = mark;
    node->prev = mark->prev;
    mark->prev->next = node;
    mark->prev = node;
  }
  ++list->count;
  list->marker = node;
}

}  // namespace

dlist* dlist_new(std::size_t datasize) { return dlist_new_with_delete(datasize, storage_free); }

dlist* dlist_new_with_delete(std::size_t datasize, dlist_delete_fn del_func) {
  auto* list = static_cast<dlist*>(storage_alloc(sizeof(dlist)));
  if (list == nullptr) return nullptr;
  list->marker = nullptr;
  list->count = 0;
  list->data_size = datasize;
  list->del_func = del_func;
  list->headnode = dl_node{nullptr, nullptr, nullptr};
  list->head = &list->headnode;
  return list;
}

void dlist_start(dlist* list) { list->marker = list->head; }

void dlist_end(dlist* list) { list->marker = list->head; }

void* _dlist_mark_move(dlist* list, int direction) {
  if (list->marker == nullptr) return nullptr;
  dl_node* to = direction != 0 ? list->marker->next : list->marker->prev;
  if (to == nullptr) return nullptr;
  list->marker = to;
  return to == list->head ? nullptr : to->data;
}

void* dlist_mark(dlist* list) { return list->marker == nullptr ? nullptr : list->marker->data; }

void* dlist_insert(dlist* list, void* data, int direction) {
  if (list == nullptr || data == nullptr) return nullptr;
  auto* node = static_cast<dl_node*>(storage_alloc(sizeof(dl_node)));
  if (node == nullptr) return nullptr;
  node->data = data;
  Link(list, node, direction);
  return data;
}

dl_node* _dlist_insert_dlnode(dlist* list, dl_node* node, int direction) {
  if (list == nullptr || node == nullptr) return nullptr;
  Link(list, node, direction);
  return node;
}

void dlist_delete(dlist* list, int direction) {
  dl_node* node = list->marker;
  if (!IsElement(list, node)) return;
  list->marker = direction != 0 ? node->next : node->prev;
  Unlink(node);
  if (list->del_func != nullptr) list->del_func(node->data);
  --list->count;
  storage_free(node);
}

void* _dlist_remove(dlist* list, dl_node* node, int direction) {
  if (!IsElement(list, node)) return nullptr;
  if (list->marker == node) list->marker = direction != 0 ? node->next : node->prev;
  Unlink(node);
  void* data = node->data;
  --list->count;
  storage_free(node);
  return data;
}

void dlist_destroy(dlist* list) {
  if (list == nullptr) return;
  list->marker = list->head->next;
  while (IsElement(list, list->marker) && list->marker->data != nullptr) dlist_delete(list, 1);
  storage_free(list);
}

void dlist_push(dlist* list, void* data) {
  list->marker = list->head->prev;
  dlist_insert(list, data, 1);
}

void dlist_unshift(dlist* list, void* data) {
  list->marker = list->head->next;
  dlist_insert(list, data, 0);
}

void* dlist_pop(dlist* list) { return _dlist_remove(list, list->head->prev, 0); }

void* dlist_shift(dlist* list) { return _dlist_remove(list, list->head->next, 1); }

void* dlist_insert_sorted(dlist* list, void* data, dlist_compare_fn sorter) {
  for (dl_node* n = list->head->next; IsElement(list, n); n = n->next) {
    if (sorter(data, n->data) != 0) {
      list->marker = n;
      return dlist_insert(list, data, 0);
    }
  }
  list->marker = list->head->prev;
  return dlist_insert(list, data, 1);
}

void dlist_unshift_sorted(dlist* list, void* data, dlist_compare_fn sorter) {
  if (list->count == 0) {
    dlist_unshift(list, data);
  } else {
    dlist_insert_sorted(list, data, sorter);
  }
}

void* dlist_find_custom(dlist* list, void* target, dlist_compare_fn comp) {
  for (dl_node* n = list->head->next; IsElement(list, n); n = n->next) {
    if (comp(target, n->data) != 0) return n->data;
  }
  return nullptr;
}

void dlist_transform(dlist* list, void (*node_operation)(void* data)) {
  for (dl_node* n = list->head->next; IsElement(list, n); n = n->next) node_operation(n->data);
}

void dlist_move(dlist* source, dlist* dest, dl_node* node, int direction) {
  if (!IsElement(source, node)) return;
  if (source->marker == node) source->marker = direction != 0 ? node->next : node->prev;
  Unlink(node);
  --source->count;
  if (source->count == 0) {
    source->head->next = nullptr;
    source->head->prev = nullptr;
    source->marker = source->head;
  }
  _dlist_insert_dlnode(dest, node, direction);
}

void _dlist_swap(dlist* list, dl_node* a, dl_node* b) {
  if (!IsElement(list, a) || !IsElement(list, b)) return;
  void* data = a->data;
  a->data = b->data;
  b->data = data;
}

}  // namespace skelder::storage
