#pragma once
// Reading the tool's text files line by line, and opening the files a user names.

#include <cstddef>
#include <string>
#include <string_view>

namespace skelder::fwtool::nvm {

// Opens a file the user named, as typed (a symbolic link is followed, as a shell redirection
// would), but never a directory, FIFO, socket or device: those are refused with EINVAL without
// being opened. `flags` are open(2) flags; a created file gets mode 0666 less the umask.
// Answers the descriptor, or -1 with errno set.
int OpenUserFile(const char* path, int flags);

// Opens the file a converter writes its text into, for appending, creating it when missing; -1
// when it cannot be opened. A file that already holds data is refused and left as it is: the
// text `existsText` goes to print_color_msg as an error and -1 is answered.
int OpenEmptyOutputFile(const char* path, const char* existsText);

// The converters' gate on an input file: it exists and the caller may read and write it.
bool IsReadableAndWritable(const char* path);

// Opens a converter's input file for reading: it must pass IsReadableAndWritable and
// OpenUserFile. -1 otherwise.
int OpenInputFile(const char* path);

// Closes its descriptor when it goes.
class FileHandle {
 public:
  explicit FileHandle(int fd) : fd_(fd) {}
  ~FileHandle();
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  int fd() const { return fd_; }
  bool ok() const { return fd_ >= 0; }

 private:
  int fd_;
};

// Writes all of `text`; false with errno set when a write fails.
bool WriteAll(int fd, std::string_view text);

// Lines of a text in memory or of an open file (not closed here), read as fgets reads them: a
// line is at most `max` characters with its line end; a longer line comes in pieces; a line is
// cut at a NUL byte.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {}
  explicit LineReader(int fd) : fd_(fd) {}

  // False at the end of the text (or when reading fails).
  bool Next(std::size_t max, std::string& line);

 private:
  bool More();

  int fd_ = -1;
  std::string_view text_;
  std::string buffer_;
  std::size_t pos_ = 0;
};

}  // namespace skelder::fwtool::nvm
