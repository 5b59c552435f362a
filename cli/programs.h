#pragma once
// The batch programs as functions, so that one executable can hold both: each
// has its own main, and the web page's module calls them by name.

// carrier-sweep's command line; returns its exit status.
int RunCarrierSweep(int argc, char** argv);
// carrier-fit's command line; returns its exit status.
int RunCarrierFit(int argc, char** argv);
