/*
 * Asks a controller once for eight coils and turns the coil byte into a number to print.
 * ReadTriggerCoils connects, sends a hand-built request, waits for the answer in WaitReadable and
 * checks its shape before it fills Coils. The modbus context belongs to a unique_ptr, so every way
 * out after it was made closes the connection and frees it. CoilsNumber works on the byte alone
 * and needs no connection.
 */
#include "document/scales/modbus_coils.h"

#include <modbus/modbus.h>
#include <sys/select.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>

namespace {

constexpr int kCoilSliceMs = 100;
constexpr int kConnectTimeoutMs = 400;  // a controller on the network answers a connect at once
constexpr int kUnit = 255;
constexpr int kReadCoils = 0x01;

struct TModbusFree {
  void operator()(modbus_t* ctx) const {
    modbus_close(ctx);
    modbus_free(ctx);
  }
};

// Reads errno, so it has to be called before another call can overwrite the code of the one that
// failed.
QString LastModbusError() { return QString::fromLocal8Bit(modbus_strerror(errno)); }

// Waits for the socket to become readable in slices; false on a stop or the time-out.
bool WaitReadable(int socket, const std::atomic<bool>& stop, int timeoutMs, bool& timedOut) {
  // A steady clock keeps the deadline where it is when the system time is changed.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!stop.load()) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) {
      timedOut = true;
      return false;
    }
    fd_set set;
    FD_ZERO(&set);
    FD_SET(socket, &set);
    // A slice lasts at most 100 ms, which bounds how late a stop is noticed; with 30 ms left it is
    // 30 ms. Set and slice are filled anew each round because select may change both.
    timeval slice{0, int(std::min<long long>(left, kCoilSliceMs)) * 1000};
    const int rc = ::select(socket + 1, &set, nullptr, nullptr, &slice);
    if (rc > 0) return true;
    // A signal only cuts the slice short: the loop goes on towards the same deadline.
    if (rc < 0 && errno != EINTR) return false;
  }
  return false;
}

}  // namespace

TCoilsRead ReadTriggerCoils(const TModbusHost& host, const std::atomic<bool>& stop, int answerTimeoutMs) {
  TCoilsRead result;
  const QByteArray node = host.Host.toUtf8();
  const QByteArray service = QByteArray::number(host.Port);
  std::unique_ptr<modbus_t, TModbusFree> ctx(modbus_new_tcp_pi(node.constData(), service.constData()));
  if (!ctx) {
    result.Problem = QStringLiteral("Modbus %1:%2: %3").arg(host.Host).arg(host.Port).arg(LastModbusError());
    return result;
  }
  modbus_set_slave(ctx.get(), kUnit);
  // libmodbus limits the connect by the response time-out too. The value goes in as microseconds,
  // 400000, which must stay below one second; the longer wait for the answer is left to
  // WaitReadable.
  modbus_set_response_timeout(ctx.get(), 0, kConnectTimeoutMs * 1000);
  if (modbus_connect(ctx.get()) != 0) {
    result.Problem =
        QStringLiteral("Modbus %1:%2: no connection: %3").arg(host.Host).arg(host.Port).arg(LastModbusError());
    return result;
  }
  // Unit, function, starting address and quantity, high byte first; libmodbus puts the MBAP header
  // in front.
  const std::uint8_t request[] = {kUnit, kReadCoils, 0, 0, 0, 8};
  if (modbus_send_raw_request(ctx.get(), request, sizeof request) < 0) {
    result.Problem =
        QStringLiteral("Modbus %1:%2: request not sent: %3").arg(host.Host).arg(host.Port).arg(LastModbusError());
    return result;
  }
  bool timedOut = false;
  if (!WaitReadable(modbus_get_socket(ctx.get()), stop, answerTimeoutMs, timedOut)) {
    if (timedOut) result.Problem = QStringLiteral("Modbus %1:%2: no answer").arg(host.Host).arg(host.Port);
    return result;
  }
  std::uint8_t answer[MODBUS_TCP_MAX_ADU_LENGTH];
  const int length = modbus_receive_confirmation(ctx.get(), answer);
  // MBAP header (7 bytes), function, byte count, coil bytes.
  if (length < 10) {
    result.Problem = QStringLiteral("Modbus %1:%2: broken answer: %3")
                         .arg(host.Host)
                         .arg(host.Port)
                         .arg(length < 0 ? LastModbusError() : QStringLiteral("%1 bytes").arg(length));
    return result;
  }
  // One coil byte makes 9 + 1 = 10 bytes; a byte count that disagrees with the received length is
  // refused.
  if (answer[7] != kReadCoils || answer[8] < 1 || 9 + answer[8] != length) {
    result.Problem = QStringLiteral("Modbus %1:%2: answer refused (function %3, %4 bytes)")
                         .arg(host.Host)
                         .arg(host.Port)
                         .arg(answer[7])
                         .arg(length);
    return result;
  }
  result.Coils = answer[9];
  return result;
}

std::optional<QString> CoilsNumber(std::uint8_t coils) {
  if ((coils & 1) == 0) return std::nullopt;
  // 0x0B has bit 0 on and 0x0B >> 1 is 5, so it gives "05"; 0xFF gives "127".
  return QStringLiteral("%1").arg((coils >> 1) & 0x7F, 2, 10, QLatin1Char('0'));
}
