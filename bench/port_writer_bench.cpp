// Bytes per second through a printer driver's SendCommand and SendBuffer (the one port
// writer every language driver uses): to a file and to a loopback TCP listener that reads as
// fast as it can. A real port-9100 printer or a serial line is far slower than either, so
// the figures show the writer adds nothing that matters.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "printers/thermal_printer.h"

namespace {

constexpr int JobSize = 4 << 20;

QByteArray WriterJob() {
  QByteArray b(JobSize, '\0');
  for (int i = 0; i < b.size(); ++i) b[i] = char(i * 31);
  return b;
}

// A loopback sink that accepts connections one after another and discards what they send.
class LoopbackSink {
 public:
  LoopbackSink() {
    FListener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(FListener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(FListener, 4);
    socklen_t len = sizeof addr;
    ::getsockname(FListener, reinterpret_cast<sockaddr*>(&addr), &len);
    Port = ntohs(addr.sin_port);
    FThread = std::thread([this] {
      static char buffer[1 << 16];
      for (;;) {
        const int c = ::accept(FListener, nullptr, nullptr);
        if (c < 0) return;
        while (::recv(c, buffer, sizeof buffer, 0) > 0) {
        }
        ::close(c);
      }
    });
  }
  ~LoopbackSink() {
    ::shutdown(FListener, SHUT_RDWR);
    ::close(FListener);
    FThread.join();
  }
  int Port = 0;

 private:
  int FListener = -1;
  std::thread FThread;
};

// range(0): bytes per write call (a whole job in one SendBuffer, or command lines).
void WriteJob(TThermalPrinter& printer, const QByteArray& job, int piece) {
  if (piece >= job.size()) {
    printer.SendBuffer(job.constData(), job.size());
    return;
  }
  for (int at = 0; at < job.size(); at += piece)
    printer.SendCommand(QByteArray::fromRawData(job.constData() + at, piece));
}

void BM_DriverWriteFile(benchmark::State& state) {
  QTemporaryDir dir;
  const QByteArray job = WriterJob();
  TThermalPrinter printer(dir.path() + "/bench.prn", nullptr);
  printer.Port().QueueExists = [](const QString&) { return TQueueVerdict::Unknown; };
  printer.SetPortName(dir.path() + "/bench.prn");
  printer.OpenPort();
  int written = 0;
  for (auto _ : state) {
    if (++written % 16 == 0) {  // keep the file small: reopening truncates it
      state.PauseTiming();
      printer.ClosePort();
      printer.OpenPort();
      state.ResumeTiming();
    }
    WriteJob(printer, job, int(state.range(0)));
  }
  printer.ClosePort();
  state.SetBytesProcessed(state.iterations() * job.size());
}
BENCHMARK(BM_DriverWriteFile)->Arg(JobSize)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DriverWriteLoopbackTcp(benchmark::State& state) {
  LoopbackSink sink;
  const QByteArray job = WriterJob();
  TThermalPrinter printer(QStringLiteral("TCP_127.0.0.1:%1").arg(sink.Port), nullptr);
  printer.OpenPort();
  for (auto _ : state) WriteJob(printer, job, int(state.range(0)));
  printer.ClosePort();
  state.SetBytesProcessed(state.iterations() * job.size());
}
BENCHMARK(BM_DriverWriteLoopbackTcp)->Arg(JobSize)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
