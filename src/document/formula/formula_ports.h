#pragma once
// Serial ports that formulas open by name. The registry belongs to the label document:
// the formulas of all its objects share it, and destroying it closes every port still
// open, last opened first.
//
// A port name from a label file is accepted only when it names a serial device:
// "COMn" (any letter case, optional ":") maps to /dev/ttyS{n-1}; a path under /dev must
// resolve to a character device inside /dev. Anything else is refused like a device that
// does not exist, so a label can never make a formula open or write an ordinary file.

#include <QByteArray>
#include <QString>
#include <termios.h>
#include <vector>

struct TPortRecord {
  int Handle = -1;  // the open file descriptor
  QString Name;     // as the formula gave it
  int BaudRate = 0, ByteSize = 0, Parity = 0, StopBits = 0, Flags = 0;
  termios OldSettings{};  // the line settings before the port was opened, put back on close
};

class TFormulaPorts {
 public:
  TFormulaPorts() = default;
  TFormulaPorts(const TFormulaPorts&) = delete;
  TFormulaPorts& operator=(const TFormulaPorts&) = delete;
  ~TFormulaPorts() { CloseAllPorts(); }

  // The device a port name stands for; empty when the name names no serial device.
  static QString DevicePath(const QString& portName);

  int OpenPort(const QString& name, int baudRate, int byteSize, int parity, int stopBits, int flags);
  bool ClosePort(const QString& name);
  QString ReadPort(const QString& name);
  int WritePort(const QString& name, const QByteArray& value);
  bool isOpenedPort(const QString& name) const { return FindPort(name) >= 0; }
  void CloseAllPorts();
  int FindPort(const QString& name) const;
  int Count() const { return int(FPortHandles.size()); }

  // The time-outs set when a port is opened; changeable so that tests need not wait 13 s.
  void SetReadTimeouts(int intervalMs, int totalMultiplierMs, int totalConstantMs);
  void SetCloseDelay(int ms) { FCloseDelayMs = ms; }

 private:
  void CloseRecord(const TPortRecord& record);

  std::vector<TPortRecord> FPortHandles;
  int FReadIntervalMs = 300;
  int FReadMultiplierMs = 50;
  int FReadConstantMs = 200;
  int FWriteMultiplierMs = 60;
  int FWriteConstantMs = 300;
  int FCloseDelayMs = 400;
};
