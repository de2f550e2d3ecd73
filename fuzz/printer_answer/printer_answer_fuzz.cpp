// libFuzzer target: arbitrary bytes as what a network printer answers over its connection. A
// server on a loopback port of this process sends them in pieces and closes its side; the
// program reads them through TTCPPort (GetString by lines or by length, ReadSome) or through
// the peel-off wait's status channel (TTcpStatusChannel: a question, then its answer lines).
// The first byte chooses the reading (bits 0-1), the line end (bit 2: CR LF, else CR) and
// the size of the server's pieces (bits 4-7: 1 to 16 times 16 bytes); the second byte is the
// length a read by length asks for (1 to 256); the rest is the answer.
// What is read is the answer in order: lines are the answer split at its line ends, nothing
// is lost or read twice, a read by length gives no more than asked for, a status answer is
// shorter than MaxAnswerLength and holds no line end. Anything else is a fault.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <thread>

#include "base/my_exception.h"
#include "printers/peel_off/status_channel.h"
#include "printers/ports/tcp_port.h"
#include "support/fuzz_support.h"
#include "support/loopback_fuzz_listener.h"

namespace {

// One connection: the answer sent in pieces, the sending side shut, then whatever the program
// sends read until it closes (closing with unread bytes would reset the connection and lose
// the answer on its way).
void SendPrinterAnswer(int listener, const QByteArray& answer, qsizetype piece) {
  const int connection = ::accept(listener, nullptr, nullptr);
  if (connection < 0) return;
  const timeval wait{5, 0};
  ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  for (qsizetype at = 0; at < answer.size(); at += piece)
    if (::send(connection, answer.constData() + at, size_t(std::min(piece, answer.size() - at)), MSG_NOSIGNAL) < 0)
      break;
  ::shutdown(connection, SHUT_WR);
  char sink[256];
  while (::recv(connection, sink, sizeof sink, 0) > 0) {
  }
  ::close(connection);
}

// The lines of the answer that end with the line end, in order.
QList<QByteArray> EndedLines(const QByteArray& answer, const QByteArray& end) {
  QList<QByteArray> lines;
  qsizetype from = 0;
  for (qsizetype at = answer.indexOf(end); at >= 0; at = answer.indexOf(end, from)) {
    lines << answer.mid(from, at - from);
    from = at + end.size();
  }
  return lines;
}

void ReadPrinterAnswer(TTCPPort& port, int reading, const QByteArray& end, std::uint32_t length,
                       const QByteArray& answer) {
  switch (reading) {
    case 0: {  // lines, as the drivers read a status or memory answer
      const QList<QByteArray> lines = EndedLines(answer, end);
      for (const QByteArray& line : lines)
        if (port.GetString(0, end) != line) __builtin_trap();
      if (!port.GetString(0, end).isEmpty()) __builtin_trap();  // the rest never ended
      break;
    }
    case 1: {  // by length
      QByteArray read;
      for (;;) {
        const QByteArray part = port.GetString(length, end);
        if (part.size() > qsizetype(length)) __builtin_trap();
        if (part.isEmpty()) break;
        read += part;
      }
      if (read != answer) __builtin_trap();
      break;
    }
    case 2: {  // whatever came, as a wait drains the connection
      QByteArray read;
      for (;;) {
        const QByteArray part = port.ReadSome(length, 1000);
        if (part.size() > qsizetype(length)) __builtin_trap();
        if (part.isEmpty()) break;
        read += part;
      }
      if (!answer.startsWith(read)) __builtin_trap();
      break;
    }
    default: {  // the peel-off wait's question and answers
      TTcpStatusChannel channel(port);
      channel.Send("~HS");
      for (int i = 0; i < 8; ++i) {
        const QByteArray line = channel.ReadAnswer(i % 2 ? int(length) : 0, end);
        if (line.size() > MaxAnswerLength || (i % 2 == 0 && line.contains(end))) __builtin_trap();
        if (i % 2 && line.size() > qsizetype(length)) __builtin_trap();
        if (!answer.contains(line)) __builtin_trap();
      }
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::StartApplication("printer_answer_fuzz");
  static const TLoopbackFuzzListener listener;
  if (listener.Socket < 0 || size < 2) return 0;
  const int reading = data[0] & 3;
  const QByteArray end = data[0] & 4 ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\r");
  const qsizetype piece = ((data[0] >> 4) + 1) * 16;
  const std::uint32_t length = std::uint32_t(data[1]) + 1;
  const QByteArray answer = fuzz::Bytes(data + 2, size - 2);
  std::thread server(SendPrinterAnswer, listener.Socket, answer, piece);
  {
    TTCPPort port(QStringLiteral("127.0.0.1"), std::uint32_t(listener.Port), QString(), QString());
    if (port.Open()) {
      try {
        ReadPrinterAnswer(port, reading, end, length, answer);
      } catch (const EMyException&) {
      } catch (const ETCPSendError&) {
      }
    }
  }  // closed: the server's read ends
  server.join();
  return 0;
}
