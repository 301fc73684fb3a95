#pragma once
// Counts the processes that map a file, from the real process table (every <pid>/maps below
// process_table_dir()). A dead process maps nothing, so it never counts; nor does a process
// without a program (a kernel thread), whose maps is not read.

#include <sys/types.h>

namespace skelder::storage {

// Processes mapping the file with this device and inode; -1 when the table cannot be read.
int count_processes_mapping(dev_t dev, ino_t ino);

}  // namespace skelder::storage
