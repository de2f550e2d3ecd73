#pragma once
// The serial port of the status monitor and of serial data waits: settings from one section
// of an INI file, an optional trace file "odczyt.log" in the current folder.
//
// Section keys: SaveToLog (0), RestoreSettings (1), BaudRate (9600), ByteSize (8), Parity
// (0), StopBits (0), Flags (1), ReadIntervalTimeout (50), ReadTotalTimeoutMultiplier (10),
// ReadTotalTimeoutConstant (500), WriteTotalTimeoutMultiplier (50),
// WriteTotalTimeoutConstant (3000), InBufSize (32000), OutBufSize (12000).
// Owned by one thread.

#include "platform/serial_port.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>

class TSerialPort {
 public:
  // COMn, n from 1 (the device by SerialDeviceForComPort). Nothing is opened.
  TSerialPort(std::uint32_t portNumber, const QString& iniName, const QString& section);
  ~TSerialPort();
  TSerialPort(const TSerialPort&) = delete;
  TSerialPort& operator=(const TSerialPort&) = delete;

  // A device path to open instead of the COM number's device.
  void SetDevicePath(const QString& path) { FDevicePath = path; }

  // Opens and applies the section's settings; false (nothing else read or changed) when the
  // device cannot be opened.
  bool Open();
  void Close();
  bool Opened() const { return FOpened; }
  TCommDevice* PortHandle() const { return FHandle.get(); }
  bool Busy = false;  // kept for the callers; the port never reads or sets it

  // Writes in pieces of OutBufSize; 0 as soon as one piece is short, else len.
  std::uint32_t SendBuffer(const char* data, std::uint32_t len);
  std::uint32_t SendString(const QByteArray& s) { return SendBuffer(s.constData(), std::uint32_t(s.size())); }
  // Reads byte by byte until len bytes (len > 0) or tillChar (non-empty) arrived; when a read
  // brings nothing it stops once len × ReadTotalTimeoutMultiplier + ReadTotalTimeoutConstant
  // ms have passed since the start.
  QByteArray GetString(std::uint32_t len, const QByteArray& tillChar);

  std::uint32_t InBufSize() const { return FInBufSize; }
  std::uint32_t OutBufSize() const { return FOutBufSize; }
  const TCommTimeouts& Timeouts() const { return FTimeouts; }

 private:
  void Trace(const QString& step, bool withHandle = false) const;

  std::unique_ptr<TCommDevice> FHandle;
  std::uint32_t FPortNumber;
  QString FDevicePath;
  QString FIniName;
  QString FSectionName;
  bool FOpened = false;
  std::uint32_t FInBufSize = 32000;
  std::uint32_t FOutBufSize = 12000;
  TCommTimeouts FOldTimeouts;
  TCommTimeouts FTimeouts;
  TDCB FOldParams;
  TDCB FParams;
  bool FSaveToLog = false;
  bool FRestoreSettings = true;
};
