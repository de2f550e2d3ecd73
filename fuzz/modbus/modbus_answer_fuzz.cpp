// libFuzzer target: arbitrary bytes as a Modbus controller's answer to the trigger's Read
// Coils request. A server on a loopback port of this process takes the request, sends the
// bytes and closes the connection; ReadTriggerCoils reads them as it reads a controller
// (libmodbus's framing, then the checks of function, byte count and length). Every read ends
// with either the coils or a reason, never both; the coils are then read as the number they
// carry.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "document/scales/modbus_coils.h"
#include "support/fuzz_support.h"
#include "support/loopback_fuzz_listener.h"

namespace {

// One connection: the request read, the answer sent, the connection closed.
void AnswerOneModbusRequest(int listener, const QByteArray& answer) {
  const int connection = ::accept(listener, nullptr, nullptr);
  if (connection < 0) return;
  const timeval wait{5, 0};
  ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  char request[260];
  if (::recv(connection, request, sizeof request, 0) > 0)
    (void)::send(connection, answer.constData(), size_t(answer.size()), MSG_NOSIGNAL);
  ::shutdown(connection, SHUT_RDWR);
  ::close(connection);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::StartApplication("modbus_answer_fuzz");
  static const TLoopbackFuzzListener listener;
  if (listener.Socket < 0) return 0;
  const QByteArray answer = fuzz::Bytes(data, size);
  std::thread server(AnswerOneModbusRequest, listener.Socket, answer);
  const std::atomic<bool> stop{false};
  const TCoilsRead read = ReadTriggerCoils({QStringLiteral("127.0.0.1"), listener.Port}, stop, 3000);
  server.join();
  if (read.Coils.has_value() == !read.Problem.isEmpty()) __builtin_trap();
  if (read.Coils) (void)CoilsNumber(*read.Coils);
  return 0;
}
