#include "runtime/file_semaphore.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/host_path.h"
#include "platform/shared_objects.h"

namespace {

FileSemaphore* MapSemaphore(int fd) {
  void* mapping = mmap(nullptr, sizeof(FileSemaphore), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  return mapping == MAP_FAILED ? nullptr : static_cast<FileSemaphore*>(mapping);
}

void InitSemaphore(FileSemaphore* semaphore, int fd) {
  pthread_mutexattr_t mutexAttr;
  pthread_mutexattr_init(&mutexAttr);
  pthread_mutexattr_setpshared(&mutexAttr, PTHREAD_PROCESS_SHARED);
  pthread_mutex_init(&semaphore->mutex, &mutexAttr);
  pthread_mutexattr_destroy(&mutexAttr);
  pthread_condattr_t condAttr;
  pthread_condattr_init(&condAttr);
  pthread_condattr_setpshared(&condAttr, PTHREAD_PROCESS_SHARED);
  pthread_cond_init(&semaphore->cond, &condAttr);
  pthread_condattr_destroy(&condAttr);
  semaphore->descriptor = static_cast<uint32_t>(fd);
  semaphore->count = 1;
}

// Opens an existing semaphore file by the shared-folder rule; a file shorter than the record is
// refused (EINVAL), since touching the mapping past its end would end the process.
int OpenExisting(const std::string& file) {
  const int fd = skelder::platform::OpenTrustedFile(file, O_RDWR);
  if (fd < 0) return -1;
  struct stat st {};
  if (fstat(fd, &st) != 0 || static_cast<size_t>(st.st_size) < sizeof(FileSemaphore)) {
    close(fd);
    errno = EINVAL;
    return -1;
  }
  return fd;
}

}  // namespace

FileSemaphore* semaphore_create(const char* path) {
  printf("semaphore_create In\n");
  const std::string file = skelder::platform::HostPath(path);
  int fd = skelder::platform::CreateTrustedFile(file, O_RDWR);
  const bool created = fd >= 0;
  if (created) {
    printf("semaphore_create: semaphore created!\n");
  } else if (errno == EEXIST) {
    printf("semaphore_create: semaphore exists, getting semaphore!\n");
    fd = OpenExisting(file);
  }
  if (fd < 0) {
    const int error = errno;
    fprintf(stderr, "semaphore_create: Unable to open semaphore: %s, %d\n", strerror(error),
            error);
    return nullptr;
  }
  // Only a file this call made is sized; an existing one is used as it stands.
  FileSemaphore* semaphore = nullptr;
  if (!created || ftruncate(fd, sizeof(FileSemaphore)) == 0) semaphore = MapSemaphore(fd);
  if (semaphore == nullptr) {
    const int error = errno;
    fprintf(stderr, "semaphore_create: Unable to map semaphore: %s, %d\n", strerror(error),
            error);
    close(fd);
    return nullptr;
  }
  close(fd);
  // Another process may be using an existing semaphore: it is left as it is.
  if (created) InitSemaphore(semaphore, fd);
  printf("semaphore_create Out\n");
  return semaphore;
}

FileSemaphore* semaphore_open(const char* path) {
  const int fd = OpenExisting(skelder::platform::HostPath(path));
  if (fd < 0) return nullptr;
  FileSemaphore* semaphore = MapSemaphore(fd);
  close(fd);
  return semaphore;
}

int semaphore_post(FileSemaphore* semaphore) {
  int rc = pthread_mutex_lock(&semaphore->mutex);
  if (rc != 0) return rc;
  if (semaphore->count == 0) rc = pthread_cond_signal(&semaphore->cond);
  ++semaphore->count;
  const int unlock = pthread_mutex_unlock(&semaphore->mutex);
  return rc != 0 ? rc : unlock;
}

int semaphore_wait(FileSemaphore* semaphore) {
  int rc = pthread_mutex_lock(&semaphore->mutex);
  if (rc != 0) return rc;
  while (rc == 0 && semaphore->count == 0) {
    rc = pthread_cond_wait(&semaphore->cond, &semaphore->mutex);
  }
  if (rc == 0) --semaphore->count;
  const int unlock = pthread_mutex_unlock(&semaphore->mutex);
  return rc != 0 ? rc : unlock;
}

int semaphore_close(FileSemaphore* semaphore, const char* name) {
  const int unmapped = munmap(semaphore, sizeof(FileSemaphore));
  if (unmapped != 0) fprintf(stderr, "semaphore_close: Unable to munmap the semaphore\n");
  if (name == nullptr) return unmapped;
  const std::string file = skelder::platform::HostPath(name);
  const int removed = unlink(file.c_str());
  if (removed != 0) {
    fprintf(stderr, "semaphore_close: Unable to unlink the semaphore file %s: %s\n", name,
            strerror(errno));
  }
  return removed;
}
