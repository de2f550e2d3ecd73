/*
 * Asks a printer whether its last label has been taken and holds the print back until it has.
 * AskPeelOffStatusOnce sends the query of the model's status language and turns the answer into a
 * verdict; RunWait repeats that over one connection, pausing in short steps so that events and a
 * cancel get through. The attended and unattended entry points share this loop and differ in how
 * errors end it. A wait that ends with the label taken leaves the channel connected for the next
 * label.
 */
#include "printers/peel_off/peel_off_wait.h"

#include "app/language.h"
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
  // Rethrows the current exception to sort it by type, so this may be called only from inside a
  // catch block. A type not caught here passes on to the caller.
  try {
    throw;
  } catch (const EMyException& e) {
    return e.Message();
  } catch (const std::exception& e) {
    return QString::fromLocal8Bit(e.what());
  }
}

}  // namespace

// Needs a connected channel and leaves it connected. A model without a status language sends
// nothing and yields Waiting; an empty first read yields NoAnswer. The raw answer goes to the
// caller, if wanted, for quoting in an error.
TPeelOffVerdict AskPeelOffStatusOnce(IStatusChannel& channel, TPrinters model, QByteArray* answer) {
  QByteArray said;
  TPeelOffVerdict verdict = TPeelOffVerdict::Waiting;
  switch (StatusLanguageOf(model)) {
    case TStatusLanguage::ZplHostStatus: {
      channel.Send(QByteArrayLiteral("~HS"));
      const QByteArray line1 = channel.ReadAnswer(0, LF);
      if (line1.isEmpty()) {
        verdict = TPeelOffVerdict::NoAnswer;
        break;
      }
      const QByteArray line2 = channel.ReadAnswer(0, LF);
      // Read all the same, or it would be left to be taken for the first line of the next answer
      // on this connection.
      channel.ReadAnswer(0, LF);  // the third line says nothing about the label
      said = line1 + LF + line2;
      verdict = ZplHostStatusVerdict(line1, line2, model);
      break;
    }
    case TStatusLanguage::DplStatus:
      channel.Send(
          QByteArrayLiteral("\x01"
                            "A"));
      said = channel.ReadAnswer(0, CR);
      verdict = said.isEmpty() ? TPeelOffVerdict::NoAnswer : DplStatusVerdict(said);
      break;
    case TStatusLanguage::TsplStatus:
      channel.Send(QByteArrayLiteral("\x1b!S"));
      said = channel.ReadAnswer(0, kAnswerLineEnd);
      verdict = said.isEmpty() ? TPeelOffVerdict::NoAnswer : TsplStatusVerdict(said);
      break;
    case TStatusLanguage::None:
      break;
  }
  if (answer) *answer = said;
  return verdict;
}

TPeelOffVerdict AskPeelOffStatus(IStatusChannel& channel, TPrinters model) {
  // Returns before Connect, so a model that cannot be asked never has its port opened.
  if (StatusLanguageOf(model) == TStatusLanguage::None) return TPeelOffVerdict::Waiting;
  channel.Connect();
  const TPeelOffVerdict verdict = AskPeelOffStatusOnce(channel, model);
  channel.Disconnect();
  return verdict;
}

QString QuotedStatusAnswer(const QByteArray& answer) {
  constexpr int kShown = 80;
  QString text;
  for (char c : answer) {
    // The limit counts characters of the text, not bytes of the answer: at 79 characters an
    // escaped byte such as \x02 still fits whole and makes 83, and the dots follow only if more
    // bytes remain.
    if (text.size() >= kShown) {
      text += QStringLiteral("...");
      break;
    }
    const auto byte = quint8(c);
    if (byte >= 0x20 && byte < 0x7f)
      text += QLatin1Char(c);
    else
      text += QStringLiteral("\\x%1").arg(byte, 2, 16, QLatin1Char('0'));
  }
  return text;
}

TPeelOffWaitSettings ReadPeelOffWaitSettings(const TMyIniFile* ini) {
  TPeelOffWaitSettings settings;
  // Without an INI the structure's own defaults apply; with one, negative values become 0.
  if (!ini) return settings;
  const QString section = QStringLiteral("WaitForPeelOff");
  settings.StartupDelayMs = std::max(0, ini->ReadInteger(section, QStringLiteral("StartupDelay"), 2000));
  settings.PollingIntervalMs = std::max(0, ini->ReadInteger(section, QStringLiteral("PoolingInterval"), 1000));
  return settings;
}

// An empty result means the status can be asked. The model is checked before the port, so its text
// wins when both rule the question out.
QString PeelOffStatusUnavailable(TPrinterPort& port, TPrinters model) {
  if (StatusLanguageOf(model) == TStatusLanguage::None) return GetLangText(QStringLiteral("strPeelOffNoStatusQuery"));
  if (!StatusChannelOf(port))
    return FillPlaceholders(GetLangText(QStringLiteral("strPeelOffPortNoStatus")), {port.PortName()});
  return QString();
}

namespace {

// Why the unattended wait gives up on answers it cannot use, quoting the last one.
QString UnusableAnswersText(TPeelOffVerdict verdict, const QByteArray& answer) {
  const QString what = GetLangText(verdict == TPeelOffVerdict::Paused ? QStringLiteral("strPeelOffPrinterPaused")
                                                                      : QStringLiteral("strPeelOffAnswersUnreadable"));
  return FillPlaceholders(GetLangText(QStringLiteral("strPeelOffUnusableAnswers")),
                          {what, QString::number(UnattendedUnusableAnswerLimit), QuotedStatusAnswer(answer)});
}

// The loop of both waits. Unattended: nobody can cancel, so a printer that cannot be reached,
// does not answer or keeps answering what cannot be used ends the wait with an exception
// instead of being asked for ever.
bool RunWait(IStatusChannel* channel, TPrinters model, const TPeelOffWaitSettings& settings,
             const TPeelOffWaitHooks& hooks, bool unattended) {
  // False for a null channel too. Verdicts other than Waiting arise only when this is true, so the
  // branches below can use channel without a check of their own.
  const bool asks = channel && StatusLanguageOf(model) != TStatusLanguage::None;
  bool reachable = true;
  bool connected = false;
  bool taken = false;
  int unusableInARow = 0;
  for (;;) {
    hooks.ProcessEvents();
    if (hooks.Cancelled()) break;
    TPeelOffVerdict verdict = TPeelOffVerdict::Waiting;
    QByteArray answer;
    if (asks && reachable) {
      try {
        if (!connected) channel->Connect();
        // Set only after Connect returns, so the connection is made once and reused for the
        // questions that follow.
        connected = true;
        verdict = AskPeelOffStatusOnce(*channel, model, &answer);
      } catch (...) {
        const QString reason = CurrentErrorText();
        if (unattended)
          throw EMyException(FillPlaceholders(GetLangText(QStringLiteral("strPeelOffNotAsked")), {reason}));
        // An attended wait shows the error once and asks no more; from then on it only pauses and
        // handles events until the user cancels.
        reachable = false;
        hooks.ShowError(reason);
      }
    }
    if (verdict == TPeelOffVerdict::Taken) {
      taken = true;
      break;
    }
    if (verdict == TPeelOffVerdict::NoAnswer) {
      // What may still come belongs to this question: the next one goes over a new connection.
      channel->Disconnect();
      connected = false;
      if (unattended) throw EMyException(GetLangText(QStringLiteral("strPeelOffNoAnswer")));
      continue;
    }
    const bool unusable = verdict == TPeelOffVerdict::Paused || verdict == TPeelOffVerdict::Unreadable;
    // Counts only consecutive answers: Paused, Unreadable, Waiting gives 1, 2, 0. An attended wait
    // keeps the count but never ends because of it.
    unusableInARow = unusable ? unusableInARow + 1 : 0;
    if (unattended && unusableInARow >= UnattendedUnusableAnswerLimit) {
      channel->Disconnect();
      throw EMyException(UnusableAnswersText(verdict, answer));
    }
    // Without questions to ask, and after an answer that cannot be used, at least one step:
    // the wait never spins, whatever the printer answers.
    const int steps = std::max(settings.PollingIntervalMs / PeelOffPauseStepMs, asks && reachable && !unusable ? 0 : 1);
    // Whole steps only, as the division drops any remainder. An interval of 0 after a usable
    // answer gives no step, and the next question follows at once.
    for (int step = 0; step < steps; ++step) {
      hooks.Sleep(PeelOffPauseStepMs);
      hooks.ProcessEvents();
      // Leaves only the pause; the check at the top of the outer loop ends the wait, so Cancelled
      // must go on returning true.
      if (hooks.Cancelled()) break;
    }
  }
  // The label that follows goes over the connection the questions used; a failure to make one
  // is the print's own.
  if (taken && channel && !connected) channel->Connect();
  return taken;
}

}  // namespace

bool RunPeelOffWait(IStatusChannel* channel, TPrinters model, const TPeelOffWaitSettings& settings,
                    const TPeelOffWaitHooks& hooks) {
  return RunWait(channel, model, settings, hooks, false);
}

bool RunUnattendedPeelOffWait(IStatusChannel* channel, TPrinters model, const TPeelOffWaitSettings& settings,
                              const TPeelOffWaitHooks& hooks) {
  // Nobody is there to confirm by hand, so a printer that cannot be asked gets a message and the
  // label goes out without a wait.
  if (!channel || StatusLanguageOf(model) == TStatusLanguage::None) {
    hooks.ShowError(GetLangText(StatusLanguageOf(model) == TStatusLanguage::None
                                    ? QStringLiteral("strPeelOffNoStatusQueryGoesOut")
                                    : QStringLiteral("strPeelOffPortNoStatusGoesOut")));
    // True promises a connected channel, as it does after RunWait.
    if (channel) channel->Connect();
    return true;
  }
  return RunWait(channel, model, settings, hooks, true);
}
