// The peel-off wait window: it closes by itself when the printer says the label was taken,
// and Cancel holds the label back.

#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "../dpl/dpl_test_support.h"
#include "model/numerator_model.h"
#include "model/printer_fonts.h"
#include "printers/peel_off/status_channel.h"
#include "printers/ui/wait_for_peel_off_form.h"

namespace {

// Runs the peel-off wait form against a channel that plays back listed answers, then once inside a
// driver job sent over TCP. Wait blocks until the form closes, so each Cancel click is arranged
// beforehand through a timer or a hook. It returns true when an answer shows the label taken and
// false after Cancel. The last test goes through the installed wait handler instead, where a
// cancelled wait must stop the label header.
class TScriptedChannel : public IStatusChannel {
 public:
  explicit TScriptedChannel(QList<QByteArray> answers) : FAnswers(std::move(answers)) {}
  void Connect() override {}
  void Disconnect() override {}
  void Send(const QByteArray&) override {
    ++Questions;
    if (OnSend) OnSend();
  }
  QByteArray ReadAnswer(int, const QByteArray&) override {
    // The last answer is never used up, so a list of one stands for a status that does not change.
    // The list must hold at least one answer.
    return FAnswers.size() > 1 ? FAnswers.takeFirst() : FAnswers.first();
  }
  int Questions = 0;
  // Runs inside Send, after the question is counted and before its answer is read.
  std::function<void()> OnSend;

 private:
  QList<QByteArray> FAnswers;
};

TEST(WaitForPeelOffForm, ClosesWhenThePrinterSaysTaken) {
  TScriptedChannel printer({"NNNNYNNN", "NNNNNNNN"});
  TWaitForPeelOffForm form(&printer, pmCLP621, 7, {10, 100});
  EXPECT_EQ(form.LabelToPrintLbl->text(), "7");
  EXPECT_EQ(form.windowTitle(), "Czekam...");
  EXPECT_TRUE(form.Wait());
  // The first answer, with its Y, keeps the form waiting; the second, all N, closes it.
  EXPECT_EQ(printer.Questions, 2);
}

TEST(WaitForPeelOffForm, CancelDuringTheWaitGivesUp) {
  TScriptedChannel printer({"NNNNYNNN"});
  TWaitForPeelOffForm form(&printer, pmCLP621, 1, {10, 1000});
  // Cancel comes once the printer has been asked, however slowly the machine runs.
  printer.OnSend = [&form] { QTimer::singleShot(0, &form, [&form] { form.CancelBtn->click(); }); };
  EXPECT_FALSE(form.Wait());
  EXPECT_GE(printer.Questions, 1);
}

TEST(WaitForPeelOffForm, CancelBeforeTheFirstQuestionClosesAtOnce) {
  TScriptedChannel printer({"NNNNNNNN"});
  // The large first number holds the first question back well past the click at 50 ms, so none is
  // sent.
  TWaitForPeelOffForm form(&printer, pmCLP621, 1, {60000, 1000});
  QTimer::singleShot(50, &form, [&form] { form.CancelBtn->click(); });
  EXPECT_FALSE(form.Wait());
  EXPECT_EQ(printer.Questions, 0);
}

TEST(WaitForPeelOffForm, CancelInFrontOfAJobSendsNothingOfTheLabel) {
  // Setting a handler returns the one in force, which is kept here and put back at the end so that
  // other tests are not affected.
  const TPeelOffWaitHandler previous = SetPeelOffWaitHandler({});
  InstallPeelOffWaitHandler();
  ZplTest::TcpCapture printer;  // answers no question: the wait lasts until Cancel
  // Starts as true, so the check below passes only if SendLabelHeader1 itself returned false.
  bool headerSent = true;
  {
    DplTest::TCitizenRig rig(printer.PortName(), pmCLP621);
    rig.Label.PeelOff = true;
    TNumeratorModel& text = rig.Label.Add<TNumeratorModel>(QStringLiteral("Text"));
    text.SetPrinterFont(pf0);
    text.SetText(QStringLiteral("PEEL"));
    // Cancel in the wait window once it shows, however long the connection takes.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&watch] {
      auto* form = qobject_cast<TWaitForPeelOffForm*>(QApplication::activeModalWidget());
      // No modal window yet, or one of another type: the timer looks again 50 ms later.
      if (!form) return;
      watch.stop();
      EXPECT_EQ(form->LabelToPrintLbl->text(), "1");
      form->CancelBtn->click();
    });
    watch.start(50);
    rig.Driver.OpenPort();
    headerSent = rig.Driver.SendLabelHeader1(false, 1, 1, 1);
    rig.Driver.ClosePort();
  }
  SetPeelOffWaitHandler(previous);
  EXPECT_FALSE(headerSent);
  for (const QByteArray& connection : printer.Connections(1)) EXPECT_FALSE(connection.contains("PEEL"));
}

}  // namespace
