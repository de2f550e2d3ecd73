#include "printers/peel_off/status_channel.h"

#include "app/language.h"
#include "base/my_exception.h"
#include "platform/serial_port.h"
#include "printers/ports/printer_port.h"
#include "printers/ports/tcp_port.h"

#include <QElapsedTimer>

#include <termios.h>

void TTcpStatusChannel::Connect() {
  FPending.clear();
  if (!FPort.Open()) throw EMyException(CannotOpenPortText(FPort.IP()));
}

void TTcpStatusChannel::Disconnect() {
  FPort.Close(true);
  FPending.clear();
}

void TTcpStatusChannel::Send(const QByteArray& question) {
  // Bytes that came unasked (the rest of an earlier answer, noise) answer nothing: the
  // connection carries every question of a wait, so they are dropped before the next one.
  FPending.clear();
  for (int i = 0; i < 64 && !FPort.ReadSome(MaxAnswerLength, 0).isEmpty(); ++i) {
  }
  FPort.SendString(question);
}

QByteArray TTcpStatusChannel::ReadAnswer(int len, const QByteArray& terminator) {
  QElapsedTimer clock;
  clock.start();
  const qint64 timeout = FPort.ReadTimeout();
  const int wanted = len > 0 ? std::min(len, MaxAnswerLength) : MaxAnswerLength;
  for (;;) {
    if (len == 0 && !terminator.isEmpty()) {
      const qsizetype end = FPending.indexOf(terminator);
      if (end >= 0) {
        const QByteArray line = FPending.left(end);
        FPending.remove(0, end + terminator.size());
        return line;
      }
    }
    if (FPending.size() >= wanted || clock.elapsed() >= timeout || !FPort.Connected()) break;
    const QByteArray part = FPort.ReadSome(wanted - FPending.size(), int(timeout - clock.elapsed()));
    if (part.isEmpty() && clock.elapsed() < timeout) break;  // the printer closed the connection
    FPending += part;
  }
  if (len > 0) {
    const QByteArray answer = FPending.left(wanted);
    FPending.remove(0, answer.size());
    return answer;
  }
  FPending.clear();  // a line whose end never came, or one too long, is no answer
  return QByteArray();
}

void TDeviceStatusChannel::Send(const QByteArray& question) {
  if (FDevice.IsTerminal()) ::tcflush(FDevice.Fd(), TCIFLUSH);  // as on a TCP connection
  constexpr qsizetype piece = 128;
  for (qsizetype at = 0; at < question.size(); at += piece) {
    const qsizetype n = std::min(piece, question.size() - at);
    if (FDevice.Write(question.constData() + at, n) != n) return;
  }
}

QByteArray TDeviceStatusChannel::ReadAnswer(int len, const QByteArray& terminator) {
  QElapsedTimer clock;
  clock.start();
  const qint64 giveUpAfter = qint64(len) * 30 + 200;
  QByteArray answer;
  for (;;) {
    char byte = 0;
    const std::int64_t n = FDevice.Read(&byte, 1);
    if (n == 1) {
      if (byte != '\0') answer.append(byte);
      if (len > 0 && answer.size() >= len) return answer;
      if (len == 0 && !terminator.isEmpty() && answer.endsWith(terminator)) return answer.chopped(terminator.size());
      if (answer.size() >= MaxAnswerLength) return len > 0 ? answer : QByteArray();
      continue;
    }
    if (n < 0 || clock.elapsed() >= giveUpAfter) break;
  }
  return len > 0 ? answer : QByteArray();
}

std::unique_ptr<IStatusChannel> StatusChannelOf(TPrinterPort& port) {
  if (port.TCPPrinting() && port.TCPPort()) return std::make_unique<TTcpStatusChannel>(*port.TCPPort());
  if (port.IsOpen() && !port.WritesToFile() && port.PortHandle() && port.PortHandle()->IsOpen())
    return std::make_unique<TDeviceStatusChannel>(*port.PortHandle());
  return nullptr;
}
