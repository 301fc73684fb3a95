// The query libraries' shared data file (/tmp/tamsin_shared.dat) as another run left it, with
// any content and length: the library maps it (growing a short file to the full layout), claims
// an instance slot under its semaphore and gives it back; as the only user it then removes the
// file and the set.
#include <sys/sem.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "storage/library_config.h"
#include "storage/settings.h"
#include "storage/shared_data.h"
#include "storage_replies.h"

using skelder::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace storage = skelder::storage;
  skelder::fuzz::UseOwnProcessTable();
  const std::string file = storage::library().shared_file;
  skelder::fuzz::WriteHostFile(file, skelder::fuzz::Text(data, size));

  int handle = -1;
  Check(storage::open_database(&handle) == 0, "a file of this user is opened");
  Check(storage::shared_data_ready() && handle >= 0, "mapped under its semaphore");
  const unsigned slot = storage::library_instance();
  Check(slot < storage::kSlotCount, "a slot is claimed");
  const storage::u32 claimed = storage::kSlotInUse | storage::kSlotActive;
  Check((storage::shared_data()->libinst_flags[slot] & claimed) == claimed, "the slot is marked");
  storage::close_database(handle);
  Check(!storage::shared_data_ready(), "given back");
  struct stat st {};
  Check(::stat((skelder::fuzz::PrivateHostRoot() + file).c_str(), &st) != 0, "the last user removes the file");
  Check(::semget(storage::db_semkey(), 0, 0) == -1 && errno == ENOENT, "and the set");
  return 0;
}
