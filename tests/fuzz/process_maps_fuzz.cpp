// Processes' mapping lists (/proc/<pid>/maps) with any content, read by the query libraries'
// count of the processes that map their shared data file: a private process table holds two
// processes and a folder that is not a process. The count is at most the number of processes,
// and a process counts only when its list names the file's inode.
//
// Input: the file's device (major, minor: one byte each) and inode (4 bytes, little-endian), then
// the first process's maps NUL the second's NUL what the folder that is no process holds.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_input.h"
#include "storage/settings.h"
#include "storage/user_count.h"

using skelder::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 6) return 0;
  const std::string& root = skelder::fuzz::PrivateHostRoot();
  skelder::storage::set_process_table_dir(root + "/processes");
  const dev_t dev = makedev(data[0], data[1]);
  std::uint32_t inode = 0;
  std::memcpy(&inode, data + 2, sizeof inode);
  skelder::fuzz::Pieces pieces(data + 6, size - 6);
  const std::string first = pieces.Next();
  const std::string second = pieces.Next();
  skelder::fuzz::WriteHostFile("/processes/100/maps", first);
  skelder::fuzz::WriteHostFile("/processes/2001/maps", second);
  skelder::fuzz::WriteHostFile("/processes/self-1/maps", pieces.Rest());
  // The two processes have a program (a process without one is not read).
  for (const char* pid : {"100", "2001"}) {
    const std::string exe = root + "/processes/" + pid + "/exe";
    if (::symlink("/usr/bin/prog", exe.c_str()) != 0) Check(errno == EEXIST, "program link");
  }

  const int count = skelder::storage::count_processes_mapping(dev, inode);
  Check(count >= 0 && count <= 2, "only the two processes can count");
  const std::string number = std::to_string(inode);
  const int named = (first.find(number) != std::string::npos ? 1 : 0) + (second.find(number) != std::string::npos ? 1 : 0);
  Check(count <= named, "a process counts only when its list names the inode");
  Check(inode != 0 || count == 0, "inode 0 is no file");
  return 0;
}
