#include "document/scales/weight_thread.h"

#include "app/my_ini_file.h"
#include "base/ansi_codec.h"
#include "document/scales/hand_over.h"
#include "document/scales/modbus_coils.h"
#include "document/scales/scale_frames.h"
#include "document/scales/trigger_host.h"
#include "document/scales/weight_frame.h"
#include "platform/serial_port.h"
#include "printers/ports/port_name.h"

#include <poll.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kSliceMs = 50;     // the longest a stop waits for a sleeping worker
constexpr int kReopenMs = 1000;  // a port that did not open is tried again this often
constexpr int kButtonPollMs = 200;
constexpr int kModbusCycleMs = 20;
constexpr int kWeighingOffMs = 10;
constexpr int kFrameBytes = 40;
// A port quiet this long after it opened has no frame under way: the next byte starts one.
constexpr int kQuietAtOpenMs = 100;

const QString kScales = QStringLiteral("Scales");

// The scale's line and time-outs from [Scales].
struct TScaleLine {
  TDCB Dcb;
  TCommTimeouts Timeouts;
  std::uint32_t InBufSize = 128, OutBufSize = 128;

  static TScaleLine FromIni(const TMyIniFile& ini) {
    TScaleLine s;
    s.Dcb.BaudRate = std::uint32_t(ini.ReadInteger(kScales, QStringLiteral("BaudRate"), 9600));
    s.Dcb.ByteSize = std::uint8_t(ini.ReadInteger(kScales, QStringLiteral("ByteSize"), 8));
    s.Dcb.Parity = std::uint8_t(ini.ReadInteger(kScales, QStringLiteral("Parity"), 0));
    s.Dcb.StopBits = std::uint8_t(ini.ReadInteger(kScales, QStringLiteral("StopBits"), 0));
    s.Dcb.Flags = std::uint32_t(ini.ReadInteger(kScales, QStringLiteral("Flags"), 1));
    s.Timeouts.ReadIntervalTimeout =
        std::uint32_t(ini.ReadInteger(kScales, QStringLiteral("ReadIntervalTimeout"), 300));
    s.Timeouts.ReadTotalTimeoutMultiplier =
        std::uint32_t(ini.ReadInteger(kScales, QStringLiteral("ReadTotalTimeoutMultiplier"), 50));
    s.Timeouts.ReadTotalTimeoutConstant =
        std::uint32_t(ini.ReadInteger(kScales, QStringLiteral("ReadTotalTimeoutConstant"), 200));
    s.Timeouts.WriteTotalTimeoutMultiplier =
        std::uint32_t(ini.ReadInteger(kScales, QStringLiteral("WriteTotalTimeoutMultiplier"), 60));
    s.Timeouts.WriteTotalTimeoutConstant =
        std::uint32_t(ini.ReadInteger(kScales, QStringLiteral("WriteTotalTimeoutConstant"), 300));
    s.InBufSize = std::uint32_t(ini.ReadInteger(kScales, QStringLiteral("InBufSize"), 128));
    s.OutBufSize = std::uint32_t(ini.ReadInteger(kScales, QStringLiteral("OutBufSize"), 128));
    return s;
  }
};

std::unique_ptr<TMyIniFile> ReadOnlyIni(const QString& path) {
  auto ini = std::make_unique<TMyIniFile>(path);
  ini->SetAutoSave(false);
  return ini;
}

}  // namespace

class TWeightThread::TWorker {
 public:
  TWorker(const TTriggerSettings& settings, THandOverChannel& channel, const std::atomic<bool>& stop)
      : S(settings), FChannel(channel), FStop(stop) {}

  // Opens the port of the scale or the button; true for Modbus.
  bool OpenPort() {
    const QString device = DeviceOfPort(S.Port);
    switch (S.Kind) {
      case TTriggerKind::Scale: {
        if (!FScale.Open(device, TCommDevice::OpenExisting)) {
          FOpenError = FScale.LastError();
          return false;
        }
        const TScaleLine line = TScaleLine::FromIni(*ReadOnlyIni(S.IniPath));
        FScale.SetCommState(line.Dcb);
        FScale.SetupComm(line.InBufSize, line.OutBufSize);
        FTimeouts = line.Timeouts;
        // Reads return at once with what waits; the worker keeps the time-outs itself, in slices.
        FScale.SetCommTimeouts(
            {MAXDWORD, 0, 0, line.Timeouts.WriteTotalTimeoutMultiplier, line.Timeouts.WriteTotalTimeoutConstant});
        // A scale that sends all the time may be opened in the middle of a frame.
        FFrames = TScaleFrameSplitter(false);
        FReady.clear();
        FOpenedAt = Clock::now();
        FLineHeard = false;
        return true;
      }
      case TTriggerKind::PrintButton:
        FLines = S.MakeModemLines ? S.MakeModemLines() : MakeSerialModemLines();
        if (!FLines->Open(device)) {
          FOpenError = FLines->OpenError();
          FLines.reset();
          return false;
        }
        return true;
      case TTriggerKind::Modbus:
        return true;
    }
    return false;
  }
  bool PortOpen() const { return S.Kind == TTriggerKind::Modbus || FScale.IsOpen() || FLines; }
  // errno of the last failed open.
  int OpenError() const { return FOpenError; }

  void Run() {
    while (!FStop.load()) {
      if (!PortOpen()) {
        if (Sleep(kReopenMs)) OpenPort();
        continue;
      }
      switch (S.Kind) {
        case TTriggerKind::Scale:
          ScaleCycle();
          break;
        case TTriggerKind::PrintButton:
          ButtonCycle();
          break;
        case TTriggerKind::Modbus:
          ModbusCycle();
          break;
      }
    }
    FScale.Close();
    FLines.reset();
  }

 private:
  // Sleeps in slices; false when a stop came.
  bool Sleep(int ms) {
    const auto end = Clock::now() + milliseconds(ms);
    while (!FStop.load()) {
      const auto left = std::chrono::duration_cast<milliseconds>(end - Clock::now()).count();
      if (left <= 0) return true;
      std::this_thread::sleep_for(milliseconds(std::min<long long>(left, kSliceMs)));
    }
    return false;
  }

  void Log(const QString& line) const {
    if (S.Log) S.Log(line);
  }

  void HandOver(const QString& weight, const QString& portData) {
    if (!S.Callback) return;
    const TWeightCallback callback = S.Callback;
    FChannel.Run([callback, weight, portData] { callback(weight, portData); });
  }

  void TakeFrame(const TScaleFrame& frame) {
    if (frame.Whole)
      FReady << frame.Raw;
    else if (!frame.Problem.isEmpty())
      Log(QStringLiteral("scale %1: %2").arg(S.Port, frame.Problem));
  }

  // The next whole frame (document/scales/scale_frames.h), as it came with its end. Waits at
  // most the scale's total read time-out (multiplier × 40 + constant) for one, then returns
  // none so the cycle starts again; a frame under way keeps its bytes for the next call, so a
  // frame that arrives in parts, however far apart, is read whole. None on a stop too.
  std::optional<QByteArray> ReadWholeFrame() {
    const auto total = Clock::now() + milliseconds(std::int64_t(FTimeouts.ReadTotalTimeoutMultiplier) * kFrameBytes +
                                                   FTimeouts.ReadTotalTimeoutConstant);
    while (!FStop.load()) {
      if (!FReady.isEmpty()) return FReady.takeFirst();
      if (Clock::now() >= total) break;
      pollfd p{FScale.Fd(), POLLIN, 0};
      const int ready = ::poll(&p, 1, kSliceMs);
      if (ready < 0 && errno != EINTR) break;
      if (ready <= 0) {
        // No LF after a CR: that frame ended with the CR.
        if (std::optional<TScaleFrame> held = FFrames.ReleaseHeld()) TakeFrame(*held);
        if (!FLineHeard && Clock::now() - FOpenedAt >= milliseconds(kQuietAtOpenMs)) {
          FFrames.LineQuiet();
          FLineHeard = true;
        }
        continue;
      }
      char buffer[256];
      const std::int64_t n = FScale.Read(buffer, sizeof buffer);
      if (n < 0 || (n == 0 && (p.revents & (POLLHUP | POLLERR)))) {
        Log(QStringLiteral("scale %1: the port stopped answering").arg(S.Port));
        FScale.Close();  // opened again once it can be
        return std::nullopt;
      }
      if (n == 0) continue;
      FLineHeard = true;
      for (const TScaleFrame& frame : FFrames.Feed(QByteArray(buffer, qsizetype(n)))) TakeFrame(frame);
    }
    return std::nullopt;
  }

  // The frames that came with the one handed over, and the bytes already waiting behind it,
  // belong to the same weighing (a scale may repeat a settled weight): dropped, so the port is
  // flushed after each weight read. This runs before the hand-over, never after it: a weight the
  // scale sends while the label prints is a new weighing and prints next. A frame under way keeps its start, so its
  // end still makes it whole. Bounded: a scale that floods the line cannot keep the worker here.
  void DropRepeatedFrames() {
    FReady.clear();
    char buffer[256];
    for (int i = 0; i < 256; ++i) {
      const std::int64_t n = FScale.Read(buffer, sizeof buffer);
      if (n <= 0) break;
      FFrames.Feed(QByteArray(buffer, qsizetype(n)));
    }
    FFrames.ReleaseHeld();
  }

  void ScaleCycle() {
    if (!S.Config.FWeighing) {
      Sleep(kWeighingOffMs);
      return;
    }
    const std::optional<QByteArray> bytes = ReadWholeFrame();
    if (!bytes || !FScale.IsOpen()) return;
    const QString frame = FromAnsi(*bytes);
    const TWeightFrameResult parsed = ParseWeightFrame(frame, TWeightFrameRules::FromIni(*ReadOnlyIni(S.IniPath)));
    if (!parsed.Weight) {
      if (!parsed.Problem.isEmpty()) Log(QStringLiteral("scale %1: %2").arg(S.Port, parsed.Problem));
      return;
    }
    DropRepeatedFrames();
    HandOver(*parsed.Weight, frame);
  }

  void ButtonCycle() {
    const std::optional<bool> cts = FLines->Cts();
    if (cts) {
      // A press is a change to on; the state at the start is no press.
      if (FButtonSeen && *cts && !FButtonOn) HandOver(QString(), QString());
      FButtonOn = *cts;
      FButtonSeen = true;
    }
    Sleep(kButtonPollMs);
  }

  void ModbusCycle() {
    const std::optional<TModbusHost> host = ParseModbusHost(S.Port);
    if (!host) {
      Log(QStringLiteral("Modbus: \"%1\" names no controller").arg(S.Port));
      Sleep(kReopenMs);
      return;
    }
    const TCoilsRead read = ReadTriggerCoils(*host, FStop);
    if (!read.Coils) {
      // One line per run of failures, not one every 20 ms.
      if (!read.Problem.isEmpty() && !FModbusFailing) Log(read.Problem);
      FModbusFailing = !read.Problem.isEmpty() || FModbusFailing;
    } else {
      FModbusFailing = false;
      const bool on = (*read.Coils & 1) != 0;
      if (on && !FCoilOn) HandOver(*CoilsNumber(*read.Coils), QString());
      FCoilOn = on;
    }
    Sleep(kModbusCycleMs);
  }

  const TTriggerSettings& S;
  THandOverChannel& FChannel;
  const std::atomic<bool>& FStop;
  TCommDevice FScale;
  TCommTimeouts FTimeouts;
  TScaleFrameSplitter FFrames;
  QList<QByteArray> FReady;  // whole frames read and not yet handed over
  Clock::time_point FOpenedAt;
  bool FLineHeard = false;  // a byte came, or the line was quiet, since the open
  std::unique_ptr<IModemLines> FLines;
  bool FButtonSeen = false;
  bool FButtonOn = false;
  bool FCoilOn = false;
  bool FModbusFailing = false;
  int FOpenError = 0;
};

QString TWeightThread::DeviceOfPort(const QString& port) {
  const TPortAddress address = ClassifyPortName(port, [](const QString&) { return TQueueVerdict::Unknown; });
  return address.Kind == TPortKind::Serial ? address.Path : port;
}

TWeightThread::TWeightThread(TTriggerSettings settings)
    : FSettings(std::move(settings)), FChannel(std::make_unique<THandOverChannel>()) {
  FChannel->SetHold(FSettings.HoldWhile);
  FWorker = std::make_unique<TWorker>(FSettings, *FChannel, FStop);
  FPortOpened = FWorker->OpenPort();
  if (!FPortOpened) {
    const int error = FWorker->OpenError();
    FPortBusy = error == EBUSY || error == EWOULDBLOCK;
    if (FSettings.Log)
      FSettings.Log(QStringLiteral("the port %1 cannot be opened: %2")
                        .arg(FSettings.Port, QString::fromLocal8Bit(std::strerror(error))));
  }
  FThread = std::thread([this] { FWorker->Run(); });
}

TWeightThread::~TWeightThread() { Stop(); }

void TWeightThread::Stop() {
  FStop = true;
  FChannel->Cancel();
  if (FThread.joinable()) FThread.join();
}

void StartWeightThread(std::unique_ptr<TWeightThread>& thread, TTriggerSettings settings) {
  StopWeightThread(thread);
  thread = std::make_unique<TWeightThread>(std::move(settings));
}

void StopWeightThread(std::unique_ptr<TWeightThread>& thread) {
  if (!thread) return;
  thread->Stop();
  thread.reset();
}

void RestartWeightThread(std::unique_ptr<TWeightThread>& thread, const QString& port) {
  if (!thread) return;
  TTriggerSettings settings = thread->Settings();
  settings.Port = port;
  StartWeightThread(thread, std::move(settings));
}
