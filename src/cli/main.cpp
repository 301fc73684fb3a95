#include "cli/shell_main.h"
#include "platform/heap_pages.h"

int main(int argc, char** argv) {
  skelder::platform::UseLargeHeapPages();
  return skelder::cli::ShellMain(argc, argv);
}
