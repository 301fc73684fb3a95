#pragma once
// A list of owned byte buffers behind a head node that carries no data. New buffers go in at
// the front; the list is walked forwards only.

#include <cstdint>

struct BUF_NODE {
  std::uint8_t* data;  // an owned copy, or null
  std::uint32_t length;
  BUF_NODE* next;
  BUF_NODE* prev;
};

struct BUF_LIST {
  BUF_NODE* head;
  std::uint32_t count;
};

void* AllocZeroBytes(std::uint32_t count);
void SafeFree(void* p);
void FreeAndClear(void** p);
void* AllocZeroed(std::uint64_t ignored, std::uint32_t size);

int BufListInit(BUF_LIST* list);
BUF_NODE* BufListHead(BUF_LIST* list);
int BufListAdd(BUF_LIST* list, const std::uint8_t* data, int length);
int BufListIsEmpty(BUF_LIST* list);
BUF_NODE* BufListNext(BUF_LIST* list, BUF_NODE* node);
BUF_NODE* BufListPrev(BUF_LIST* list, BUF_NODE* node);
int BufListRemove(BUF_LIST* list, BUF_NODE* node);
int BufListClear(BUF_LIST* list);
void BufListDestroy(BUF_LIST* list);
std::uint32_t BufListCount(BUF_LIST* list);
BUF_NODE* BufListFind(BUF_LIST* list, const std::uint8_t* data, int length);
