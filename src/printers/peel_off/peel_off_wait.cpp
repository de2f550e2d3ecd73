#include "printers/peel_off/peel_off_wait.h"

#include "app/my_ini_file.h"
#include "base/my_exception.h"
#include "printers/peel_off/status_channel.h"

#include <exception>

namespace {

const QByteArray LF = QByteArrayLiteral("\n");
const QByteArray CR = QByteArrayLiteral("\r");
const QByteArray CRLF = QByteArrayLiteral("\r\n");

// The message of the exception being handled.
QString CurrentErrorText() {
  try {
    throw;
  } catch (const EMyException& e) {
    return e.Message();
  } catch (const std::exception& e) {
    return QString::fromLocal8Bit(e.what());
  }
}

}  // namespace

TPeelOffVerdict AskPeelOffStatus(IStatusChannel& channel, TPrinters model) {
  switch (StatusLanguageOf(model)) {
    case TStatusLanguage::ZplHostStatus: {
      channel.Connect();
      channel.Send(QByteArrayLiteral("~HS"));
      const QByteArray line1 = channel.ReadAnswer(0, LF);
      if (line1.isEmpty()) return TPeelOffVerdict::AskAgainNow;  // the next pass connects afresh
      const QByteArray line2 = channel.ReadAnswer(0, LF);
      channel.ReadAnswer(0, LF);  // the third line says nothing about the label
      channel.Disconnect();
      return ZplHostStatusVerdict(line1, line2, model);
    }
    case TStatusLanguage::DplStatus: {
      channel.Connect();
      channel.Send(
          QByteArrayLiteral("\x01"
                            "A"));
      const QByteArray answer = channel.ReadAnswer(0, CR);
      channel.Disconnect();
      return DplStatusVerdict(answer);
    }
    case TStatusLanguage::TsplStatus: {
      channel.Connect();
      channel.Send(QByteArrayLiteral("\x1b!S"));
      const QByteArray answer = channel.ReadAnswer(0, CRLF);
      channel.Disconnect();
      return TsplStatusVerdict(answer);
    }
    case TStatusLanguage::None:
      break;
  }
  return TPeelOffVerdict::Waiting;
}

TPeelOffWaitSettings ReadPeelOffWaitSettings(const TMyIniFile* ini) {
  TPeelOffWaitSettings settings;
  if (!ini) return settings;
  const QString section = QStringLiteral("WaitForPeelOff");
  settings.StartupDelayMs = std::max(0, ini->ReadInteger(section, QStringLiteral("StartupDelay"), 2000));
  settings.PollingIntervalMs = std::max(0, ini->ReadInteger(section, QStringLiteral("PoolingInterval"), 1000));
  return settings;
}

bool RunPeelOffWait(IStatusChannel* channel, TPrinters model, const TPeelOffWaitSettings& settings,
                    const TPeelOffWaitHooks& hooks) {
  const bool asks = channel && StatusLanguageOf(model) != TStatusLanguage::None;
  bool reachable = true;
  bool taken = false;
  for (;;) {
    hooks.ProcessEvents();
    if (hooks.Cancelled()) break;
    TPeelOffVerdict verdict = TPeelOffVerdict::Waiting;
    if (asks && reachable) {
      try {
        verdict = AskPeelOffStatus(*channel, model);
      } catch (...) {
        reachable = false;
        hooks.ShowError(CurrentErrorText());
      }
    }
    if (verdict == TPeelOffVerdict::Taken) {
      taken = true;
      break;
    }
    if (verdict == TPeelOffVerdict::AskAgainNow) continue;
    // Without questions to ask, at least one step, so the wait never spins.
    const int steps = std::max(settings.PollingIntervalMs / PeelOffPauseStepMs, asks && reachable ? 0 : 1);
    for (int step = 0; step < steps; ++step) {
      hooks.Sleep(PeelOffPauseStepMs);
      hooks.ProcessEvents();
      if (hooks.Cancelled()) break;
    }
  }
  // The label that follows goes over a fresh connection; a failure there is the print's own.
  if (taken && channel) channel->Connect();
  return taken;
}
