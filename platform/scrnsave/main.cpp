// The saver program's entry, alone in this file so that test programs can
// link the library and call SubScreenSaverMain themselves.
#include "substitute_scrnsave.h"

int main(int argc, char** argv) { return SubScreenSaverMain(argc, argv); }
