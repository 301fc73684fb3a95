#pragma once
// Console text of the shell and of every command mode, mirrored into the command log that the
// `log` command opens, and the small console helpers the command modes share.

#include <cstdint>
#include <cstdio>
#include <string>

namespace skelder::cli {

// Attribute whose low 16 bits make ConsolePrint skip standard output (the log copy is kept).
inline constexpr std::uint32_t kConsoleLogOnly = 0xFFFF;

// Formats the text to the console stream (unless the attribute is kConsoleLogOnly) and copies
// it, cut at 4,095 characters, into the command log.
void ConsolePrint(std::uint32_t attribute, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Writes the text as it is to the command log when one is open; a failed write is ignored.
void WriteToCommandLog(const char* text);

// Opens the command log: the path (a host path) is created with mode 0600 or truncated; a
// symbolic link or an existing file that is not a regular file is refused. Closes the previous
// log first. Answers 0 when the log is open, else the errno of the failure (the log is off).
int OpenCommandLog(const std::string& path);
void CloseCommandLog();
bool CommandLogOpen();

// True when stat succeeds for the path, whatever the kind of file.
bool FileExists(const char* path);

// 1 for "help", "/h", "/help", "-h", "-help", "/?" and "?" in any case, else 0.
int IsHelpWord(const std::string& word);

// Prints the text to standard error and ends the process with exit status 255.
[[noreturn]] void FatalPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The stream that console text and command answers go to: standard output unless a test
// replaces it. Both writers share it, so usage texts follow the answer in order.
std::FILE* ConsoleStream();
void SetConsoleStream(std::FILE* stream);

// Called before console text and a fatal message are written (the answer writer first writes
// what it has gathered, so the stream keeps the order of both); null: nothing is called.
void SetBeforeConsoleText(void (*hook)());

}  // namespace skelder::cli
