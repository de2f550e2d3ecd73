#pragma once
// Points this process's libcups at another CUPS server for the scope: CUPS_SERVER is set and
// libcups's remembered choice forgotten (it reads the variable once per thread), so the
// program's next question on this thread goes there; both are put back at the end.
// Header-only.

#include <QByteArray>
#include <QString>

#include "printers/ports/cups_library.h"

namespace TestEnv {

// A case of the tests that point the program at a CUPS server: its name, the server's address,
// and what the program tells of it.
struct TCupsServerCase {
  const char* Name;
  QString Server;
  QString Told;
};

class TScopedCupsServer {
 public:
  explicit TScopedCupsServer(const QString& address)
      : FHad(qEnvironmentVariableIsSet("CUPS_SERVER")), FOld(qgetenv("CUPS_SERVER")) {
    qputenv("CUPS_SERVER", address.toLocal8Bit());
    VL_CUPS(cupsSetServer)(nullptr);
  }
  ~TScopedCupsServer() {
    if (FHad)
      qputenv("CUPS_SERVER", FOld);
    else
      qunsetenv("CUPS_SERVER");
    VL_CUPS(cupsSetServer)(nullptr);
  }
  TScopedCupsServer(const TScopedCupsServer&) = delete;
  TScopedCupsServer& operator=(const TScopedCupsServer&) = delete;

 private:
  bool FHad;
  QByteArray FOld;
};

}  // namespace TestEnv
