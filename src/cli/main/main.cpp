#include "cli/main/shell_main.h"

int main(int argc, char** argv) { return skelder::cli::ShellMain(argc, argv); }
