#include "printers/peel_off/peel_off_wait.h"

#include "app/my_ini_file.h"
#include "base/my_exception.h"
#include "printers/peel_off/status_channel.h"
#include "printers/ports/printer_port.h"

#include <exception>

namespace {

const QByteArray LF = QByteArrayLiteral("\n");
const QByteArray CR = QByteArrayLiteral("\r");
const QByteArray kAnswerLineEnd = QByteArrayLiteral("\r\n");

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
      if (line1.isEmpty()) return TPeelOffVerdict::NoAnswer;  // the next pass connects afresh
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
      return answer.isEmpty() ? TPeelOffVerdict::NoAnswer : DplStatusVerdict(answer);
    }
    case TStatusLanguage::TsplStatus: {
      channel.Connect();
      channel.Send(QByteArrayLiteral("\x1b!S"));
      const QByteArray answer = channel.ReadAnswer(0, kAnswerLineEnd);
      channel.Disconnect();
      return answer.isEmpty() ? TPeelOffVerdict::NoAnswer : TsplStatusVerdict(answer);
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

QString PeelOffStatusUnavailable(TPrinterPort& port, TPrinters model) {
  if (StatusLanguageOf(model) == TStatusLanguage::None)
    return QStringLiteral("the printer model has no status query, so it cannot say when a label was peeled off");
  if (!StatusChannelOf(port))
    return QStringLiteral(
               "the port %1 cannot answer status questions (a file or a print queue), so it cannot say "
               "when a label was peeled off")
        .arg(port.PortName());
  return QString();
}

namespace {

// The loop of both waits. Unattended: nobody can cancel, so a printer that cannot be reached
// or does not answer ends the wait with an exception instead of being asked for ever.
bool RunWait(IStatusChannel* channel, TPrinters model, const TPeelOffWaitSettings& settings,
             const TPeelOffWaitHooks& hooks, bool unattended) {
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
        const QString reason = CurrentErrorText();
        if (unattended)
          throw EMyException(
              QStringLiteral("the printer could not be asked whether the label was peeled off: %1").arg(reason));
        reachable = false;
        hooks.ShowError(reason);
      }
    }
    if (verdict == TPeelOffVerdict::Taken) {
      taken = true;
      break;
    }
    if (verdict == TPeelOffVerdict::NoAnswer && unattended) {
      channel->Disconnect();
      throw EMyException(
          QStringLiteral("the printer did not answer the question whether the label was peeled off before its "
                         "timeout; the labels that were not sent yet are not printed"));
    }
    if (verdict == TPeelOffVerdict::AskAgainNow || verdict == TPeelOffVerdict::NoAnswer) continue;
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

}  // namespace

bool RunPeelOffWait(IStatusChannel* channel, TPrinters model, const TPeelOffWaitSettings& settings,
                    const TPeelOffWaitHooks& hooks) {
  return RunWait(channel, model, settings, hooks, false);
}

bool RunUnattendedPeelOffWait(IStatusChannel* channel, TPrinters model, const TPeelOffWaitSettings& settings,
                              const TPeelOffWaitHooks& hooks) {
  if (!channel || StatusLanguageOf(model) == TStatusLanguage::None) {
    hooks.ShowError(StatusLanguageOf(model) == TStatusLanguage::None
                        ? QStringLiteral("the printer model has no status query: the label goes out without waiting "
                                         "for the previous one to be peeled off")
                        : QStringLiteral("the port cannot answer status questions: the label goes out without "
                                         "waiting for the previous one to be peeled off"));
    if (channel) channel->Connect();
    return true;
  }
  return RunWait(channel, model, settings, hooks, true);
}
