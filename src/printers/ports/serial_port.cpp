/*
 * Opens a serial device, sets its line parameters, timeouts and buffer sizes from one INI section,
 * and moves bytes through it in bounded pieces. Open keeps the state it found, and Close puts it
 * back unless RestoreSettings is off, so the two work as a pair. Sending and reading need the
 * handle Open made and give 0 or an empty result without it. Each step can leave a timed line in a
 * trace file.
 */
#include "printers/ports/serial_port.h"

#include "app/my_ini_file.h"
#include "printers/ports/port_name.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QTime>
#include <algorithm>

TSerialPort::TSerialPort(std::uint32_t portNumber, const QString& iniName, const QString& section)
    : FPortNumber(portNumber), FIniName(iniName), FSectionName(section) {}

TSerialPort::~TSerialPort() { Close(); }

// The file is opened and closed again for each line, and a file that cannot be opened drops the
// line without disturbing the port. Section "Monitor" with step " Z - SetCommState " gives "Moni Z
// - SetCommState 09:05:03,007".
void TSerialPort::Trace(const QString& step, bool withHandle) const {
  if (!FSaveToLog) return;
  QFile log(QStringLiteral("odczyt.log"));
  if (!log.open(QIODevice::WriteOnly | QIODevice::Append)) return;
  const QTime now = QTime::currentTime();
  QString line = FSectionName.left(4) + step;
  if (withHandle) line += QString::number(FHandle ? FHandle->Fd() : 0) + " ";
  line += QString::asprintf("%02d:%02d:%02d,%03d", now.hour(), now.minute(), now.second(), now.msec());
  log.write(line.toLocal8Bit() + "\r\n");
}

bool TSerialPort::Open() {
  auto dev = std::make_unique<TCommDevice>();
  const QString path = FDevicePath.isEmpty() ? SerialDeviceForComPort(int(FPortNumber)) : FDevicePath;
  const bool ok = dev->Open(path, TCommDevice::OpenExisting);
  if (ok) FHandle = std::move(dev);
  Trace(QStringLiteral(" O - PortHandle: "), true);
  if (!ok) return false;
  FOpened = true;
  TMyIniFile ini(FIniName);
  ini.SetAutoSave(false);
  auto read = [&](const char* key, int def) {
    return std::uint32_t(ini.ReadInteger(FSectionName, QString::fromLatin1(key), def));
  };
  FSaveToLog = ini.ReadBool(FSectionName, QStringLiteral("SaveToLog"), false);
  FRestoreSettings = ini.ReadBool(FSectionName, QStringLiteral("RestoreSettings"), true);
  FHandle->GetCommState(FParams);
  Trace(QStringLiteral(" O - GetCommState "));
  // Copied before the INI values go in, for Close to restore. FParams itself starts from the
  // device's state, so a field not set below keeps what the device had.
  FOldParams = FParams;
  FParams.BaudRate = read("BaudRate", 9600);
  FParams.ByteSize = std::uint8_t(read("ByteSize", 8));
  FParams.Parity = std::uint8_t(read("Parity", 0));
  FParams.StopBits = std::uint8_t(read("StopBits", 0));
  FParams.Flags = read("Flags", 1);
  FHandle->SetCommState(FParams);
  Trace(QStringLiteral(" O - SetCommState "));
  FOldTimeouts = FHandle->GetCommTimeouts();
  Trace(QStringLiteral(" O - GetCommTimeouts "));
  FTimeouts.ReadIntervalTimeout = read("ReadIntervalTimeout", 50);
  FTimeouts.ReadTotalTimeoutMultiplier = read("ReadTotalTimeoutMultiplier", 10);
  FTimeouts.ReadTotalTimeoutConstant = read("ReadTotalTimeoutConstant", 500);
  FTimeouts.WriteTotalTimeoutMultiplier = read("WriteTotalTimeoutMultiplier", 50);
  FTimeouts.WriteTotalTimeoutConstant = read("WriteTotalTimeoutConstant", 3000);
  FHandle->SetCommTimeouts(FTimeouts);
  Trace(QStringLiteral(" O - SetCommTimeouts "));
  FInBufSize = read("InBufSize", 32000);
  FOutBufSize = read("OutBufSize", 12000);
  FHandle->SetupComm(FInBufSize, FOutBufSize);
  Trace(QStringLiteral(" O - SetupComm "));
  return true;
}

void TSerialPort::Close() {
  Trace(QStringLiteral(" Z - PortHandle: "), true);
  if (!FHandle) return;
  // Restoring works through the open handle, so it has to come before the reset.
  if (FRestoreSettings) {
    FHandle->SetCommState(FOldParams);
    Trace(QStringLiteral(" Z - SetCommState "));
    FHandle->SetCommTimeouts(FOldTimeouts);
    Trace(QStringLiteral(" Z - SetCommTimeouts "));
  }
  FHandle.reset();
  Trace(QStringLiteral(" Z - CloseHandle "));
  // Closing an open port holds the calling thread for these 50 ms; a port without a handle
  // returned earlier.
  QThread::msleep(50);
  FOpened = false;
  Trace(QStringLiteral(" Z - Koniec "));
}

std::uint32_t TSerialPort::SendBuffer(const char* data, std::uint32_t len) {
  if (!FHandle || len == 0) return 0;
  // At least 1: with an OutBufSize of 0 each piece would be empty and the loop would never
  // advance. With 12000, a buffer of 30000 bytes goes out as 12000, 12000 and 6000.
  const std::uint32_t piece = std::max<std::uint32_t>(FOutBufSize, 1);
  std::uint32_t done = 0;
  while (done < len) {
    const std::uint32_t n = std::min(piece, len - done);
    // The 0 returned here does not mean that nothing was sent: earlier pieces may already be out.
    if (FHandle->Write(data + done, n) != n) return 0;
    done += n;
  }
  return done;
}

QByteArray TSerialPort::GetString(std::uint32_t len, const QByteArray& tillChar) {
  QByteArray result;
  if (!FHandle) return result;
  QElapsedTimer clock;
  clock.start();
  // With the defaults, 20 bytes give 20 × 10 + 500 = 700 ms. A len of 0 sets no length limit and
  // leaves the constant alone, 500 ms.
  const qint64 limit = qint64(len) * FTimeouts.ReadTotalTimeoutMultiplier + FTimeouts.ReadTotalTimeoutConstant;
  for (;;) {
    char c;
    const std::int64_t n = FHandle->Read(&c, 1);
    if (n == 1) result.append(c);
    if (len > 0 && result.size() >= qsizetype(len)) break;
    if (!tillChar.isEmpty() && result.contains(tillChar)) break;
    // Checked only after a read without a byte, so data that keeps coming may run past the limit.
    // What arrived until then is returned, even when incomplete.
    if (n != 1 && clock.elapsed() > limit) break;
  }
  return result;
}
