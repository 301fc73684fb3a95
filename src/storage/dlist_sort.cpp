// The list's merge sort: passes with run lengths 1, 2, 4, ... between the list and a temporary
// list, each pass merging pairs of consecutive runs; stable because a tie takes the first run's
// node.

#include "storage/dlist.h"

namespace skelder::storage {
namespace {

dl_node* First(dlist* list) {
  dl_node* n = list->head->next;
  return n == nullptr || n == list->head ? nullptr : n;
}

// Moves `node` to the end of dest.
void MoveToEnd(dlist* source, dlist* dest, dl_node* node) {
  dest->marker = dest->head->prev != nullptr ? dest->head->prev : dest->head;
  dlist_move(source, dest, node, 1);
}

// dest takes over the nodes, count and mark of source, which is left in the never-used shape.
void TakeOver(dlist* dest, dlist* source) {
  dl_node* first = First(source);
  if (first == nullptr) return;
  dl_node* last = source->head->prev;
  dest->headnode.next = first;
  dest->headnode.prev = last;
  first->prev = dest->head;
  last->next = dest->head;
  dest->count = source->count;
  dest->marker = source->marker == source->head || source->marker == nullptr ? dest->head : source->marker;
  source->headnode = dl_node{nullptr, nullptr, nullptr};
  source->count = 0;
  source->marker = nullptr;
}

}  // namespace

int _dlist_merge(dlist* listsource, dlist* listdest, unsigned passcount, dlist_compare_fn compare) {
  int runs = 0;
  while (First(listsource) != nullptr) {
    if (listsource->count <= passcount) {
      ++runs;
      while (dl_node* n = First(listsource)) MoveToEnd(listsource, listdest, n);
      break;
    }
    runs += 2;
    unsigned long left_a = passcount;
    unsigned long left_b = listsource->count - passcount < passcount ? listsource->count - passcount : passcount;
    dl_node* b = First(listsource);
    for (unsigned i = 0; i < passcount; ++i) b = b->next;
    while (left_a > 0 && left_b > 0) {
      dl_node* a = First(listsource);
      if (compare(a->data, b->data) <= 0) {
        MoveToEnd(listsource, listdest, a);
        --left_a;
      } else {
        dl_node* next = b->next;
        MoveToEnd(listsource, listdest, b);
        b = next;
        --left_b;
      }
    }
    for (; left_a > 0; --left_a) MoveToEnd(listsource, listdest, First(listsource));
    for (; left_b > 0; --left_b) {
      dl_node* next = b->next;
      MoveToEnd(listsource, listdest, b);
      b = next;
    }
  }
  return runs;
}

void dlist_sort_custom(dlist* list, dlist_compare_fn compare) {
  if (list == nullptr || list->count < 2) return;
  dlist* temp = dlist_new_with_delete(list->data_size, list->del_func);
  if (temp == nullptr) return;
  dlist* source = list;
  dlist* dest = temp;
  unsigned passcount = 1;
  while (_dlist_merge(source, dest, passcount, compare) > 1) {
    dlist* t = source;
    source = dest;
    dest = t;
    passcount *= 2;
  }
  if (dest == temp) TakeOver(list, temp);
  dlist_destroy(temp);
}

void dlist_filter_sort(dlist* list, int (*filter)(void* data), dlist_compare_fn compare) {
  if (list == nullptr) return;
  dl_node* n = First(list);
  while (n != nullptr && n != list->head) {
    dl_node* next = n->next;
    if (filter(n->data) == 0) {
      list->marker = n;
      dlist_delete(list, 1);
    }
    n = next;
  }
  dlist_sort_custom(list, compare);
}

}  // namespace skelder::storage
