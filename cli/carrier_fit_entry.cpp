/*
 * Passes the arguments to RunCarrierFit and exits with its status.
 */
#include "cli/programs.h"

int main(int argc, char** argv) { return RunCarrierFit(argc, argv); }
