#include "printers/ports/comm.h"

#include "app/my_ini_file.h"
#include "platform/parallel_port.h"
#include "printers/ports/port_name.h"

#include <QThread>

namespace {

const QString kPortSettings = QStringLiteral("PortSettings");

std::uint32_t IniValue(const TMyIniFile* ini, const char* key, std::uint32_t defaultValue) {
  if (!ini) return defaultValue;
  return static_cast<std::uint32_t>(ini->ReadInteger(kPortSettings, QString::fromLatin1(key), int(defaultValue)));
}

}  // namespace

std::uint32_t SerialChunkSize(const TMyIniFile* ini) {
  const int size = ini ? ini->ReadInteger(kPortSettings, QStringLiteral("PortBufSize"), 0) : 0;
  return size > 0 ? static_cast<std::uint32_t>(size) : DefaultSerialChunkSize;
}

bool OpenCOMDevice(TPortHandle& handle, const QString& device, int baudRate, std::uint8_t byteSize, std::uint8_t parity,
                   int defaultFlags, const TMyIniFile* ini) {
  handle.reset();
  auto dev = std::make_unique<TCommDevice>();
  if (device.isEmpty() || !dev->Open(device, TCommDevice::OpenExisting)) return false;
  TDCB dcb;
  dev->GetCommState(dcb);
  dcb.BaudRate = static_cast<std::uint32_t>(baudRate);
  dcb.ByteSize = byteSize;
  dcb.Parity = parity;
  dcb.StopBits = 0;
  dcb.Flags = IniValue(ini, "Flags", static_cast<std::uint32_t>(defaultFlags));
  // Like the classic sequence, a setting the device refuses does not stop the open.
  dev->SetCommState(dcb);
  TCommTimeouts t = dev->GetCommTimeouts();
  t.ReadIntervalTimeout = IniValue(ini, "ReadIntervalTimeout", 200);
  t.ReadTotalTimeoutMultiplier = IniValue(ini, "ReadTotalTimeoutMultiplier", 50);
  t.ReadTotalTimeoutConstant = IniValue(ini, "ReadTotalTimeoutConstant", 500);
  t.WriteTotalTimeoutMultiplier = IniValue(ini, "WriteTotalTimeoutMultiplier", 100);
  t.WriteTotalTimeoutConstant = IniValue(ini, "WriteTotalTimeoutConstant", 8000);
  dev->SetupComm(128, SerialChunkSize(ini));
  dev->SetCommTimeouts(t);
  // A chunk's total timeout (100 ms a byte) runs to minutes: a printer that takes nothing for
  // the constant's time has stopped, as a TCP printer does after its write constant.
  dev->SetWriteStallLimit(t.WriteTotalTimeoutConstant);
  handle = std::move(dev);
  return true;
}

int OpenCOMPort(TPortHandle& handle, int portNumber, int baudRate, std::uint8_t byteSize, std::uint8_t parity,
                int defaultFlags, const TMyIniFile* ini) {
  return OpenCOMDevice(handle, SerialDeviceForComPort(portNumber), baudRate, byteSize, parity, defaultFlags, ini)
             ? portNumber
             : 0;
}

bool OpenLPTDevice(TPortHandle& handle, const QString& device) {
  handle.reset();
  auto dev = std::make_unique<TCommDevice>();
  if (device.isEmpty() || !dev->Open(device, TCommDevice::OpenExisting)) return false;
  TCommTimeouts t;
  t.ReadIntervalTimeout = 200;
  t.ReadTotalTimeoutMultiplier = 50;
  t.ReadTotalTimeoutConstant = 500;
  t.WriteTotalTimeoutMultiplier = 1000;
  t.WriteTotalTimeoutConstant = 10000;
  dev->SetCommTimeouts(t);
  dev->SetWriteStallLimit(t.WriteTotalTimeoutConstant);  // as for a serial printer
  handle = std::move(dev);
  return true;
}

int OpenLPTPort(TPortHandle& handle, int portNumber) {
  return OpenLPTDevice(handle, ParallelDevicePath(portNumber)) ? portNumber : 0;
}

void ClosePortHandle(TPortHandle& handle) {
  // A serial line or printer device that was never opened has nothing to settle.
  if (!handle) return;
  handle.reset();
  // A serial printer or adapter sees its line closed, a parallel printer its device released;
  // opened again at once (the next job of a script) some of them drop or garble the first
  // bytes, so the device is given time to settle. Files and network ports do not need it.
  QThread::msleep(200);
}
