// libFuzzer target: arbitrary bytes as the answers a printer gives to the peel-off wait's
// status question: the ZPL II host status (~HS, three lines), the DPL status and the TSPL
// status. The first byte chooses the printer (a ZPL II model, the R110PAX4 engine, a DPL
// model, a TSPL model); the rest comes in over a channel that hands out lines up to each
// terminator, never more than MaxAnswerLength bytes, as the printer's connection does. The
// answers are also read directly, split at the first NUL, by each language's reader. An
// answer can only make the wait ask again (the wait without windows may end with
// EMyException); anything else is a fault.
#include "base/my_exception.h"
#include "printers/peel_off/peel_off_wait.h"
#include "printers/peel_off/status_channel.h"
#include "support/fuzz_support.h"

namespace {

const TPrinters Models[] = {pmZebZ4MPlusNew, pmZebR110PAX4, pmCLP621, pmTSCTTP243};

class TAnswerChannel : public IStatusChannel {
 public:
  explicit TAnswerChannel(QByteArray answers) : FAnswers(std::move(answers)) {}
  void Connect() override {}
  void Disconnect() override {}
  void Send(const QByteArray&) override {}
  QByteArray ReadAnswer(int len, const QByteArray& terminator) override {
    const int wanted = len > 0 ? std::min(len, MaxAnswerLength) : MaxAnswerLength;
    if (len == 0 && !terminator.isEmpty()) {
      const qsizetype end = FAnswers.indexOf(terminator);
      if (end >= 0 && end <= wanted) {
        const QByteArray line = FAnswers.left(end);
        FAnswers.remove(0, end + terminator.size());
        return line;
      }
      FAnswers.clear();  // no terminator in time: no answer
      return {};
    }
    const QByteArray answer = FAnswers.left(wanted);
    FAnswers.remove(0, answer.size());
    return answer;
  }

 private:
  QByteArray FAnswers;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const TPrinters model = Models[data[0] % std::size(Models)];
  const QByteArray answers = fuzz::Bytes(data + 1, size - 1);
  const QList<QByteArray> parts = answers.split('\0');
  ZplHostStatusVerdict(parts.value(0), parts.value(1), model);
  DplStatusVerdict(parts.value(0));
  TsplStatusVerdict(parts.value(0));

  TAnswerChannel channel(answers);
  int passes = 0;
  TPeelOffWaitHooks hooks;
  hooks.ProcessEvents = [] {};
  hooks.Cancelled = [&passes] { return ++passes > 8; };
  hooks.Sleep = [](int) {};
  hooks.ShowError = [](const QString&) {};
  RunPeelOffWait(&channel, model, TPeelOffWaitSettings{0, 0}, hooks);
  // Without windows the same answers end the wait, at the latest with an error quoting one.
  TAnswerChannel unattendedChannel(answers);
  passes = 0;
  try {
    RunUnattendedPeelOffWait(&unattendedChannel, model, TPeelOffWaitSettings{0, 0}, hooks);
  } catch (const EMyException&) {
  }
  return 0;
}
