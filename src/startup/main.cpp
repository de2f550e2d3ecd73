#include "app/ui/termination_signals.h"
#include "platform/memory_settings.h"
#include "startup/startup.h"

int main(int argc, char** argv) {
  // Before anything that takes time: a service manager or a script may stop the program at any
  // moment, and a print from the command line must then end with its failure status.
  CatchTerminationSignals();
  KeepFreedMemoryInProcess();
  return VerolantMain(argc, argv);
}
