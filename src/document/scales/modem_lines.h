#pragma once
// The modem lines of a print button's serial port, read every poll of the trigger thread. The
// button pulls CTS; the thread prints on each change to on. Tests stand in a fake.

#include <QString>
#include <memory>
#include <optional>

class IModemLines {
 public:
  virtual ~IModemLines() = default;
  // Opens the port exclusively; false when it cannot be opened (held by another program).
  virtual bool Open(const QString& device) = 0;
  // CTS now; none when the lines cannot be read.
  virtual std::optional<bool> Cts() = 0;
  // errno of a failed Open (0 when none is known).
  virtual int OpenError() const { return 0; }
};

// The real port: TCommDevice with the button's line settings (binary, DTR on as the
// handshake's supply), CTS from TIOCMGET.
std::unique_ptr<IModemLines> MakeSerialModemLines();
