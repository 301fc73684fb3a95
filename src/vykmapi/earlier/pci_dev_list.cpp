#include "vykmapi/earlier/pci_dev_list.h"

void FreePciDevList(BUF_LIST* list) {
  if (list == nullptr) return;
  BufListClear(list);
  SafeFree(list);
}
