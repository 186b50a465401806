/* A C program with its own statusOk, built with PXL_NO_SHORT_NAMES. */
#include "no_short_names.h"

int main(void) { return runNoShortNamesChecks() == 0 ? 0 : 1; }
