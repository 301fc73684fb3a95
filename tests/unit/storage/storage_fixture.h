#pragma once
// A test of a query library against a simulated host: a fresh host root below the build tree
// (optionally with a host description, laid out as skelder-simhost build does), and a library
// that starts each test as a new process would: no records, no shared data, debug log off, and
// no semaphore sets left behind under the root's keys.

#include <fcntl.h>
#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/host_path.h"
#include "scratch.h"
#include "sim/layout/layout.h"
#include "sim/loader.h"
#include "storage/alloc.h"
#include "storage/database.h"
#include "storage/debug_log.h"
#include "storage/discovery.h"
#include "storage/library_config.h"
#include "storage/semaphore.h"
#include "storage/settings.h"
#include "storage/shared_data.h"

namespace skelder::testing {

// The library back to the state of a process that never loaded it.
inline void ResetLibrary() {
  using namespace storage;
  reset_debug_state();
  if (shm_fildes() >= 0 || db_sem_id() != -1) close_database(0);
  if (priv_database != nullptr) free_all_pdb_mem();
  if (phy_info != nullptr) free_all_hw_info_mem();
  set_allocation_failure(-1);
  set_process_table_dir("/proc");
  set_guard_hook(nullptr);
  reset_channels();
  reset_debug_state();
  ::unsetenv(library().debug_env);
}

// Removes the semaphore set of a key, if any.
inline void RemoveSet(key_t key) {
  int id = ::semget(key, 1, 0);
  if (id >= 0) ::semctl(id, 0, IPC_RMID);
}

// The set of a key: -1 when there is none.
inline int SetOf(key_t key) { return ::semget(key, 1, 0); }

class StorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = MakeScratchDir();
    // A host has these folders.
    ::mkdir((root_ + "/tmp").c_str(), 0755);
    ::mkdir((root_ + "/var").c_str(), 0755);
    ::mkdir((root_ + "/var/tmp").c_str(), 0755);
    platform::SetHostRoot(root_);
    ResetLibrary();
  }

  void TearDown() override {
    ResetLibrary();
    RemoveSet(storage::db_semkey());
    RemoveSet(storage::dbg_semkey());
    platform::SetHostRoot("");
  }

  // Writes the description into the root and lays the host out.
  void UseHost(const std::string& description) {
    WriteFile(root_ + "/sim/host.json", description);
    sim::LoadResult loaded = sim::LoadHost(root_);
    ASSERT_TRUE(loaded.host) << loaded.error;
    std::string error;
    ASSERT_TRUE(sim::LayOutHost(*loaded.host, &error)) << error;
    platform::SetHostRoot("");
    platform::SetHostRoot(root_);
  }

  // A fresh root (and host) within one test.
  void NewRoot() {
    TearDown();
    SetUp();
  }

  std::string SharedFile() const { return root_ + storage::library().shared_file; }
  std::string LogFile() const { return root_ + storage::library().log_file; }

  std::string root_;
};

// The records of the instance list, in list order.
inline std::vector<storage::priv_db*> Records() {
  std::vector<storage::priv_db*> out;
  if (storage::priv_database == nullptr) return out;
  for (storage::dl_node* n = storage::priv_database->head->next; n != nullptr && n != storage::priv_database->head;
       n = n->next) {
    out.push_back(static_cast<storage::priv_db*>(n->data));
  }
  return out;
}

inline std::string Text(const storage::u8* field, std::size_t size) { return storage::field_text(field, size); }
template <std::size_t N>
std::string Text(const storage::u8 (&field)[N]) {
  return storage::field_text(field, N);
}

inline off_t FileSize(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

inline bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// Captures what the process writes to standard error while it lives.
class StderrCapture {
 public:
  StderrCapture() : file_(MakeScratchDir() + "/stderr") {
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, STDERR_FILENO);
    ::close(fd);
  }
  ~StderrCapture() { Restore(); }
  std::string Take() {
    Restore();
    return ReadFile(file_);
  }

 private:
  void Restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    saved_ = -1;
  }
  std::string file_;
  int saved_ = -1;
};

}  // namespace skelder::testing
