// System V semaphore sets (shared_objects.h).

#include <sys/ipc.h>
#include <sys/sem.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/shared_objects.h"
#include "platform/shared_objects_detail.h"

namespace skelder::platform {
namespace {

// Creations and adoptions that lose a race with another process's removal are tried again;
// more than this many losses in a row is a failure.
constexpr int kJoinAttempts = 16;

std::atomic<unsigned> gWaitPolls{SemSetWait{}.polls};
std::atomic<unsigned> gWaitInterval{SemSetWait{}.interval_us};

std::string KeyText(key_t key) {
  char text[32];
  std::snprintf(text, sizeof text, "set 0x%08x", static_cast<unsigned>(key));
  return text;
}

std::string IdText(int id) { return "set id " + std::to_string(id); }

// The set's first values in one semop without undo; a value of 0 is a wait for zero, which a new
// set passes at once. Any semop sets the set's last-operation time, which adopters wait for.
// `steps` follow in the same semop (the creator's first operations).
bool Initialise(int id, int count, std::initializer_list<short> initial, std::initializer_list<SemStep> steps = {}) {
  std::vector<sembuf> ops(static_cast<std::size_t>(count));
  auto value = initial.begin();
  for (int i = 0; i < count; ++i) {
    ops[static_cast<std::size_t>(i)] = {static_cast<unsigned short>(i), value != initial.end() ? *value : short{0},
                                        IPC_NOWAIT};
    if (value != initial.end()) ++value;
  }
  for (const SemStep& step : steps) ops.push_back({step.sem, step.op, step.flags});
  return ::semop(id, ops.data(), ops.size()) == 0;
}

// *stepped (when given) tells whether `steps` were taken with the first values.
int CreateNew(key_t key, int count, std::initializer_list<short> initial, std::initializer_list<SemStep> steps = {},
              bool* stepped = nullptr) {
  const int id = ::semget(key, count, IPC_CREAT | IPC_EXCL | kSemSetMode);
  if (id < 0) return -1;
  if (stepped != nullptr) {
    *stepped = Initialise(id, count, initial, steps);
    if (*stepped) return id;
  }
  if (!Initialise(id, count, initial)) {
    const int error = errno;
    ::semctl(id, 0, IPC_RMID);
    errno = error;
    return -1;
  }
  return id;
}

// Why the set cannot be adopted; empty when it can.
std::string TrustProblem(const semid_ds& ds) {
  const uid_t me = ::geteuid();
  if (ds.sem_perm.uid != me) return "owned by uid " + std::to_string(ds.sem_perm.uid);
  if (ds.sem_perm.cuid != me) return "created by uid " + std::to_string(ds.sem_perm.cuid);
  if ((ds.sem_perm.mode & 077) != 0) {
    char mode[16];
    std::snprintf(mode, sizeof mode, "%03o", static_cast<unsigned>(ds.sem_perm.mode & 0777));
    return std::string("open to group or others (mode ") + mode + ")";
  }
  return {};
}

bool Gone(int error) { return error == EINVAL || error == EIDRM; }

// Why the set at `key` that could not be opened with `count` semaphores is not used.
std::string ExistingSetProblem(key_t key, int count, int error) {
  const int id = ::semget(key, 0, 0);
  semid_ds ds{};
  if (id >= 0 && ::semctl(id, 0, IPC_STAT, &ds) == 0) {
    const std::string problem = TrustProblem(ds);
    if (!problem.empty()) return problem;
    return "holds " + std::to_string(ds.sem_nsems) + " semaphores, not " + std::to_string(count);
  }
  return std::string("cannot be opened (") + std::strerror(error) + ")";
}

enum class Adoption { kAdopted, kGone, kStale, kFailed };

// Checks the existing set and waits until its creator has initialised it.
Adoption Adopt(int id, key_t key, SemSetWait wait) {
  for (unsigned poll = 0;; ++poll) {
    semid_ds ds{};
    if (::semctl(id, 0, IPC_STAT, &ds) != 0) return Gone(errno) ? Adoption::kGone : Adoption::kFailed;
    const std::string problem = TrustProblem(ds);
    if (!problem.empty()) {
      ReportRefusal("JoinSemSet", KeyText(key), problem);
      errno = EPERM;
      return Adoption::kFailed;
    }
    if (ds.sem_otime != 0) return Adoption::kAdopted;
    if (poll >= wait.polls) break;
    ::usleep(wait.interval_us);
  }
  // Still uninitialised: its creator died between making and initialising it. It is this user's
  // own set, so it is removed and made again.
  ReportRefusal("JoinSemSet", KeyText(key), "never initialised by its creator", "removed");
  if (::semctl(id, 0, IPC_RMID) != 0 && !Gone(errno)) return Adoption::kFailed;
  return Adoption::kStale;
}

}  // namespace

void SetSemSetWait(SemSetWait wait) {
  gWaitPolls.store(wait.polls);
  gWaitInterval.store(wait.interval_us);
}

SemSetWait CurrentSemSetWait() { return {gWaitPolls.load(), gWaitInterval.load()}; }

int JoinSemSet(key_t key, int count, std::initializer_list<short> initial, bool* created) {
  return JoinSemSet(key, count, initial, created, CurrentSemSetWait());
}

int JoinSemSet(key_t key, int count, std::initializer_list<short> initial, bool* created, SemSetWait wait) {
  if (created != nullptr) *created = false;
  if (key == IPC_PRIVATE || count <= 0) {
    errno = EINVAL;
    return -1;
  }
  for (int attempt = 0; attempt < kJoinAttempts; ++attempt) {
    int id = CreateNew(key, count, initial);
    if (id >= 0) {
      if (created != nullptr) *created = true;
      return id;
    }
    if (errno != EEXIST) return -1;
    id = ::semget(key, count, 0);
    if (id < 0) {
      if (errno == ENOENT) continue;  // removed by its last user in between
      if (errno == EACCES || errno == EINVAL) {
        // A set this user may not open, or one of another size: never this system's own.
        ReportRefusal("JoinSemSet", KeyText(key), ExistingSetProblem(key, count, errno));
        errno = EPERM;
      }
      return -1;
    }
    switch (Adopt(id, key, wait)) {
      case Adoption::kAdopted:
        return id;
      case Adoption::kGone:
      case Adoption::kStale:
        continue;
      case Adoption::kFailed:
        return -1;
    }
  }
  errno = ETIMEDOUT;
  return -1;
}

int CreateSemSet(key_t key, int count, std::initializer_list<short> initial, std::initializer_list<SemStep> steps,
                 bool* stepped) {
  *stepped = false;
  if (key == IPC_PRIVATE || count <= 0) {
    errno = EINVAL;
    return -1;
  }
  return CreateNew(key, count, initial, steps, stepped);
}

int CreatePrivateSemSet(int count, std::initializer_list<short> initial) {
  if (count <= 0) {
    errno = EINVAL;
    return -1;
  }
  return CreateNew(IPC_PRIVATE, count, initial);
}

bool RoomForSemSetAt(key_t key, int count) {
  if (key == IPC_PRIVATE || count <= 0) return false;
  const int error = errno;
  seminfo limits{};
  const bool room = ::semget(key, 0, 0) < 0 && errno == ENOENT &&
                    ::semctl(0, 0, SEM_INFO, &limits) >= 0 && limits.semusz < limits.semmni &&
                    count <= limits.semmsl && limits.semaem <= limits.semmns - count;
  errno = error;
  return room;
}

bool SemSetIsTrusted(int id, const char* routine) {
  semid_ds ds{};
  if (::semctl(id, 0, IPC_STAT, &ds) != 0) return false;
  const std::string problem = TrustProblem(ds);
  if (problem.empty()) return true;
  ReportRefusal(routine, IdText(id), problem);
  errno = EPERM;
  return false;
}

}  // namespace skelder::platform
