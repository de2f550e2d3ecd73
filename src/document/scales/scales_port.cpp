/*
 * Serves one weighing command over a serial port that its caller owns through a TPortHandle. The
 * calls belong in the order open, send, read, close: OpenScalesPort sets line, time-outs and
 * queues, and CloseScalesPort empties the handle.
 */
#include "document/scales/scales_port.h"

#include <QThread>

#include "app/language.h"
#include "app/my_ini_file.h"
#include "base/my_exception.h"
#include "document/scales/weight_thread.h"

namespace {

const QString kScalesPortSection = QStringLiteral("Scales");

TDCB ScaleLine(const TMyIniFile* ini) {
  const auto read = [ini](const char* key, int fallback) {
    return ini ? ini->ReadInteger(kScalesPortSection, QString::fromLatin1(key), fallback) : fallback;
  };
  TDCB dcb;
  dcb.BaudRate = std::uint32_t(read("BaudRate", 9600));
  dcb.ByteSize = std::uint8_t(read("ByteSize", 8));
  dcb.Parity = std::uint8_t(read("Parity", 0));
  dcb.StopBits = std::uint8_t(read("StopBits", 0));
  dcb.Flags = std::uint32_t(read("Flags", 1));
  return dcb;
}

}  // namespace

TPortHandle OpenScalesPort(const QString& port, const TMyIniFile* ini, int* error) {
  auto handle = std::make_unique<TCommDevice>();
  if (!handle->Open(TWeightThread::DeviceOfPort(port.trimmed()), TCommDevice::OpenExisting)) {
    // The error is copied out now because the device is destroyed on return. On success error is
    // left untouched.
    if (error) *error = handle->LastError();
    return {};
  }
  handle->SetCommState(ScaleLine(ini));
  handle->SetCommTimeouts({100, 50, 200, 60, 300});
  handle->SetupComm(128, 4096);
  return handle;
}

void CloseScalesPort(TPortHandle& handle, int settleMs) {
  if (!handle) return;
  handle->Close();
  handle.reset();
  // Blocks the calling thread; 0 or less skips the wait.
  if (settleMs > 0) QThread::msleep(settleMs);
}

void SendScalesCommand(TCommDevice* port, const QByteArray& command) {
  // A null or closed port and a short write all end in the same exception; part of the command may
  // have gone out by then.
  const bool written = port && port->IsOpen() && port->Write(command.constData(), command.size()) == command.size();
  if (!written) throw EMyException(GetLangText(QStringLiteral("strNoScalesConnection")));
}

QByteArray GetScalesString(TCommDevice& port) {
  QByteArray answer(ScalesAnswerMaxBytes, '\0');
  // Asking for 110 bytes allows 110 * 50 + 200 = 5700 ms in total.
  const std::int64_t read = port.Read(answer.data(), answer.size());
  // A failed read, below 0, gives an empty answer like a silent scale.
  answer.resize(read > 0 ? int(read) : 0);
  return answer;
}
