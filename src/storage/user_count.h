#pragma once
// Counts the processes that map a file, from the real process table (every <pid>/maps below
// process_table_dir()). A dead process maps nothing, so it never counts; nor does a process
// without a program (a kernel thread), whose maps is not read.

#include <sys/types.h>

namespace skelder::storage {

// What a caller knows that spares parts of the walk; the count is the same with or without it.
struct MappingCount {
  // The count at which the walk stops (0: never), for a caller that tells only the counts below
  // it apart and writes no line about the table (a stopped walk reads no further entries).
  int enough = 0;
  // An address where this process maps the file (null: none known). This process's own entry
  // then asks the table which file lies there: when it is the file, its list is not read.
  const void* own_mapping = nullptr;
};

// Processes mapping the file with this device and inode; -1 when the table cannot be read.
int count_processes_mapping(dev_t dev, ino_t ino, const MappingCount& known = {});

}  // namespace skelder::storage
