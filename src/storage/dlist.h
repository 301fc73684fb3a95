#pragma once
// The libraries' doubly linked list: circular through an embedded head node, with a movable mark
// that is the cursor of every walk, insertion and deletion. A new list's head has null links (the
// never-used shape); once an element was inserted the head stays linked, to itself when the list
// is empty again. Direction arguments: non-zero is forward ("after", towards next), 0 backward.
//
// The instance database uses creation, insertion, deletion, destruction and the mark walk; the
// rest of the container stands beside them.

#include <cstddef>

namespace skelder::storage {

struct dl_node {
  dl_node* prev;
  dl_node* next;
  void* data;  // never null for an element node; null in the head
};

using dlist_delete_fn = void (*)(void* data);
using dlist_compare_fn = int (*)(void* a, void* b);

struct dlist {
  dl_node* marker;          // the mark; null in a new list
  unsigned long count;      // element nodes
  std::size_t data_size;    // given at creation; read only by the sort
  dlist_delete_fn del_func; // called with the element of a deleted node
  dl_node headnode;
  dl_node* head;            // &headnode
};

// An empty list whose deleted elements go to the standard deallocator; null when out of memory.
dlist* dlist_new(std::size_t datasize);
dlist* dlist_new_with_delete(std::size_t datasize, dlist_delete_fn del_func);

// Both set the mark to the head.
void dlist_start(dlist* list);
void dlist_end(dlist* list);

// Moves the mark one node and answers that node's element; null when there is no mark, no
// neighbour (the mark stays), or the mark reached the head.
void* _dlist_mark_move(dlist* list, int direction);
// The element at the mark; null when there is no mark (or it is on the head).
void* dlist_mark(dlist* list);

// Inserts data after or before the mark and moves the mark onto it; answers data, or null when
// list or data is null or memory runs out (the list unchanged).
void* dlist_insert(dlist* list, void* data, int direction);
dl_node* _dlist_insert_dlnode(dlist* list, dl_node* node, int direction);

// Deletes the node at the mark (the mark moves to its neighbour in the direction); nothing when
// there is no mark or it is on the head.
void dlist_delete(dlist* list, int direction);
// Unlinks and frees `node`, moving the mark off it first; answers the element, not deleted.
void* _dlist_remove(dlist* list, dl_node* node, int direction);
// Deletes every element and frees the list; nothing for null.
void dlist_destroy(dlist* list);

void dlist_push(dlist* list, void* data);
void dlist_unshift(dlist* list, void* data);
void* dlist_pop(dlist* list);
void* dlist_shift(dlist* list);

// Inserts data before the first element e for which sorter(data, e) is non-zero, else last.
void* dlist_insert_sorted(dlist* list, void* data, dlist_compare_fn sorter);
void dlist_unshift_sorted(dlist* list, void* data, dlist_compare_fn sorter);
// The first element e with comp(target, e) non-zero; null when none.
void* dlist_find_custom(dlist* list, void* target, dlist_compare_fn comp);
void dlist_transform(dlist* list, void (*node_operation)(void* data));

// Takes node out of source (its mark moves off it in the direction) and inserts it into dest
// after or before dest's mark. A source left empty goes back to the never-used shape.
void dlist_move(dlist* source, dlist* dest, dl_node* node, int direction);

// Stable merge sort, ascending by compare; lists of fewer than two elements stay as they are.
void dlist_sort_custom(dlist* list, dlist_compare_fn compare);
// Deletes every element e with filter(e) == 0, then sorts.
void dlist_filter_sort(dlist* list, int (*filter)(void* data), dlist_compare_fn compare);
// One merge pass: moves every node of listsource to the end of listdest, merging runs of
// `passcount` nodes pairwise. Answers the number of runs (0 for an empty source).
int _dlist_merge(dlist* listsource, dlist* listdest, unsigned passcount, dlist_compare_fn compare);
void _dlist_swap(dlist* list, dl_node* a, dl_node* b);

}  // namespace skelder::storage
