// The page's module: the first argument names the program, the rest are its own.
#include <cstring>

#include "cli/programs.h"

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "carrier-fit") == 0) return RunCarrierFit(argc - 1, argv + 1);
  if (argc >= 2 && std::strcmp(argv[1], "carrier-sweep") == 0) return RunCarrierSweep(argc - 1, argv + 1);
  return 2;
}
