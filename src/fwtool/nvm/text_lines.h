#pragma once
// The files of the tool's converters: input text files read line by line, and the new files the
// dump converters write. Both are files the user names: opened as typed, never a directory,
// FIFO, socket or device.

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace skelder::fwtool::nvm {

struct StreamCloser {
  void operator()(std::FILE* stream) const { std::fclose(stream); }
};
using Stream = std::unique_ptr<std::FILE, StreamCloser>;

// A converter's input file: it must exist, the caller may read and write it, and it opens for
// reading. Null otherwise.
Stream OpenInputStream(const char* path);

// Opens the file a converter writes its text into, for appending, creating it when missing; -1
// when it cannot be opened. A file that already holds data is refused and left as it is: the
// text `existsText` goes to print_color_msg as an error and -1 is answered.
int OpenEmptyOutputFile(const char* path, const char* existsText);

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

// Lines of a stream as fgets reads them: at most `max` characters with the line end; a longer
// line comes in pieces; a line ends at a NUL byte.
class LineReader {
 public:
  explicit LineReader(std::FILE* stream) : stream_(stream) {}
  // False at the end of the stream.
  bool Next(std::size_t max, std::string& line);

 private:
  std::FILE* stream_;
  std::string buffer_;
};

}  // namespace skelder::fwtool::nvm
