#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "app/ui/termination_signals.h"
#include "platform/memory_settings.h"
#include "startup/startup.h"

int main(int argc, char** argv) {
  // Before anything that takes time: a service manager or a script may stop the program at any
  // moment, and a print from the command line must then end with its failure status.
  CatchTerminationSignals();
  // A limit on the size of the files this process writes (a service's LimitFSIZE, `ulimit -f`)
  // would end the program by SIGXFSZ, without a word, in the middle of a print: ignored, a
  // write past it fails with EFBIG instead and is told as a full disk is (a file port, the
  // print log, the label file's counters, the settings).
  std::signal(SIGXFSZ, SIG_IGN);
  KeepFreedMemoryInProcess();
  const int status = VerolantMain(argc, argv);
  // A run a signal stopped may leave a database server's connect that the stop gave up still
  // waiting on its own thread, for up to a try's limit (document/data_sources/server_connect.h).
  // The static destructors of Qt's libraries would free that connection's driver and Qt's list
  // of connections under it, and a crash would change the status. Everything the program keeps
  // is saved by now, so such a run ends without them; only the output streams are flushed.
  if (TerminationRequested()) {
    std::fflush(nullptr);
    std::quick_exit(status);
  }
  return status;
}
