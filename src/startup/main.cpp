#include "startup/startup.h"

int main(int argc, char** argv) { return VerolantMain(argc, argv); }
