#pragma once
// The scale and trigger thread: one worker in one of three modes that makes the program print
// without a click.
//
// - Scale: reads frames from a serial scale ([Scales] of the given INI: line settings, time-outs,
//   FirstChar, LastChar, ResultMustContain, read afresh for every frame) and hands the weight
//   (document/scales/weight_frame.h) and the raw frame over. Only a frame the scale sent whole
//   gives a weight (document/scales/scale_frames.h): its parts are joined however far apart
//   they come. Frames read together with the one handed over are dropped as its repeats; one
//   that comes while the label prints is the next weighing and prints after it.
// - Print button: polls the CTS line of a serial port every 200 ms and hands over an empty
//   weight on each change to on.
// - Modbus: reads coils 1 to 8 of a controller every 20 ms (document/scales/modbus_coils.h) and
//   hands over the number of coils 2 to 8 once each time coil 1 goes on; the state survives
//   failed reads, so a reconnect with the coil still on hands over nothing.
//
// Hand-overs run the callback on the user-interface thread while the worker waits
// (document/scales/hand_over.h). The callback reports its own errors (the main window's guarded
// handler shows and logs them); the worker only logs what it cannot read, through Log, which may
// be called from the worker.
//
// Every wait goes in slices a stop interrupts: Stop returns within about half a second, serves no
// hand-over and cancels one that has not run. Frames and answers are untrusted: a frame with any
// bytes, too long or without its end, a flood, a silent or broken controller give no hand-over
// and at most a log line, never a stuck thread.
//
// Made, stopped and destroyed on the user-interface thread. No widgets: a port that cannot be
// opened is logged and reported by PortOpened() and PortBusy() for the caller to tell the user;
// the thread then tries to open it again every second.

#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "document/scales/modem_lines.h"
#include "document/thermal_label_settings.h"

class THandOverChannel;

enum class TTriggerKind { Scale, PrintButton, Modbus };

// weight: the extracted value (the number of the coils for Modbus, empty for the button);
// portData: the raw frame.
using TWeightCallback = std::function<void(const QString& weight, const QString& portData)>;
using TTriggerLog = std::function<void(const QString& line)>;

struct TTriggerSettings {
  TTriggerKind Kind = TTriggerKind::Scale;
  // Scale and button: COMn (its device by the registry's mapping) or a device path.
  // Modbus: the controller (document/scales/trigger_host.h).
  QString Port;
  TWeighingConfig Config;  // the scale reads only while FWeighing is set
  QString IniPath;         // the INI whose [Scales] section the scale reads
  TWeightCallback Callback;
  TTriggerLog Log;
  // The button's lines; empty: the serial port's.
  std::function<std::unique_ptr<IModemLines>()> MakeModemLines;
  // While this says so (asked on the user-interface thread), hand-overs wait: the user
  // interface is printing (document/scales/hand_over.h). Empty: they never wait.
  std::function<bool()> HoldWhile;
};

class TWeightThread {
 public:
  explicit TWeightThread(TTriggerSettings settings);
  ~TWeightThread();
  TWeightThread(const TWeightThread&) = delete;
  TWeightThread& operator=(const TWeightThread&) = delete;

  // Ends the worker and waits for it (idempotent).
  void Stop();
  bool Running() const { return FThread.joinable(); }
  // The port opened at the start (always true for Modbus).
  bool PortOpened() const { return FPortOpened; }
  // It did not open because another program holds it (the user is told); a port that is
  // missing or refused otherwise is only logged.
  bool PortBusy() const { return FPortBusy; }
  const TTriggerSettings& Settings() const { return FSettings; }

  // The device a scale or button port name reaches.
  static QString DeviceOfPort(const QString& port);

 private:
  class TWorker;
  TTriggerSettings FSettings;
  std::unique_ptr<THandOverChannel> FChannel;
  std::unique_ptr<TWorker> FWorker;
  std::atomic<bool> FStop{false};
  bool FPortOpened = false;
  bool FPortBusy = false;
  std::thread FThread;
};

// The start, stop and restart operations on a thread variable: Start stops what the variable
// holds first; Restart starts the running thread's settings on another port (nothing when the
// variable is empty).
void StartWeightThread(std::unique_ptr<TWeightThread>& thread, TTriggerSettings settings);
void StopWeightThread(std::unique_ptr<TWeightThread>& thread);
void RestartWeightThread(std::unique_ptr<TWeightThread>& thread, const QString& port);
