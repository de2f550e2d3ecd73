#pragma once
// One line of text from a serial device (a code reader, a scale that sends a code), read by
// the serial-data wait of operator mode. No widgets and no port: the bytes come from a source
// the caller gives, so the rules hold the same on a real port and in a test.
//
// A carriage return or a line feed ends a line; neither is part of it, and the line feed of a
// CR LF pair ends an empty line, which is skipped, so "4711\r\n4712\r" gives 4711, then 4712.
// NUL bytes are dropped. A line that reaches MaxSerialLineLength bytes without its end is an
// error: the device is not sending lines.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

constexpr int MaxSerialLineLength = 4096;

// Reads up to n bytes into the buffer: the count read, 0 when nothing is waiting, -1 on an error.
using TByteSource = std::function<std::int64_t(char* buffer, std::int64_t n)>;

enum class TSerialLineStatus { Line, NoLineYet, TooLong, ReadError };

class TSerialLineReader {
 public:
  // Reads what the source has now, byte by byte, until a line is complete (Line, the text in
  // line), the source has nothing more (NoLineYet: call again later; bytes read so far are
  // kept), the line grew too long (TooLong: the bytes so far are dropped) or the source failed.
  TSerialLineStatus Read(const TByteSource& source, QString& line);

 private:
  QByteArray FPending;
};

// The device the [WaitForData] PortName names: COMn (the serial device of port n) or a serial
// device path (/dev/ttyUSB0, or any path of a character device such as a pseudo-terminal's
// link). None for anything else.
std::optional<QString> WaitForDataDevice(const QString& portName);
