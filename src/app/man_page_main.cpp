// hookline_man FILE: writes the man page for the build to install.
#include <cstdio>
#include <fstream>

#include "app/man_page.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: hookline_man FILE\n");
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << hl::ManPage(HOOKLINE_VERSION);
  out.close();
  if (!out) {
    std::fprintf(stderr, "hookline_man: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
