// Bytes per second through the printer port writer: to a file and to a loopback TCP
// listener that reads as fast as it can (the ceiling a port-9100 printer never reaches).
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "printers/ports/printer_port.h"

namespace {

QByteArray Job() {
  QByteArray b(4 << 20, '\0');
  for (int i = 0; i < b.size(); ++i) b[i] = char(i * 31);
  return b;
}

void BM_PortWriteFile(benchmark::State& state) {
  QTemporaryDir dir;
  const QByteArray job = Job();
  TPrinterPort port;
  port.QueueExists = [](const QString&) { return TQueueVerdict::Unknown; };
  port.SetPortName(dir.path() + "/bench.prn");
  for (auto _ : state) {
    port.OpenPort();
    port.SendBuffer(job.constData(), job.size());
    port.ClosePort();  // includes the 200 ms settle wait of a device handle
  }
  state.SetBytesProcessed(state.iterations() * job.size());
}
BENCHMARK(BM_PortWriteFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PortWriteLoopbackTcp(benchmark::State& state) {
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::listen(listener, 4);
  socklen_t len = sizeof addr;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
  std::thread sink([listener] {
    static char buffer[1 << 16];
    for (;;) {
      const int c = ::accept(listener, nullptr, nullptr);
      if (c < 0) return;
      while (::recv(c, buffer, sizeof buffer, 0) > 0) {
      }
      ::close(c);
    }
  });
  const QByteArray job = Job();
  TPrinterPort port;
  port.SetPortName(QStringLiteral("TCP_127.0.0.1:%1").arg(ntohs(addr.sin_port)));
  for (auto _ : state) {
    port.OpenPort();
    port.SendBuffer(job.constData(), job.size());
    port.ClosePort();
  }
  state.SetBytesProcessed(state.iterations() * job.size());
  ::shutdown(listener, SHUT_RDWR);
  ::close(listener);
  sink.join();
}
BENCHMARK(BM_PortWriteLoopbackTcp)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
