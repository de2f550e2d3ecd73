// The main window's printer buttons, clicked offscreen: the bytes a printer on a file port or
// on a loopback network listener receives, and what happens around them.
#include <QAction>
#include <QFile>
#include <gtest/gtest.h>

#include "app/language.h"
#include "designer/mdi_child.h"
#include "document/thermal_label.h"
#include "printers/drivers/dpl/citizen_printer.h"
#include "printers/drivers/zpl/zebra_printer.h"
#include "support/designer_test_env.h"
#include "support/loopback_listener.h"
#include "support/test_env.h"
#include "support/test_files.h"

namespace {

class PrinterButtons : public ::testing::Test {
 protected:
  void SetUp() override {
    Folder = TestEnv::FreshFolder(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  }
  TMDIChild* NewLabel() {
    TMDIChild* window = Designer.MainForm->AddNewLabelWindow();
    EXPECT_NE(window, nullptr);
    return window;
  }
  // The model goes to both the label and the driver so that the two agree. UpdateMenuItems has to
  // come last: the driver is put straight into the label, and the tests read the enabled states
  // right after this call.
  template <typename TDriver>
  void Bind(TMDIChild& window, TPrinters model, const QString& port) {
    TThermalLabel& label = window.ThermalLabel();
    label.FPrinter = model;
    auto driver = std::make_unique<TDriver>(port, &label);
    driver->SetModel(model);
    driver->ChangeCommandSet(false);
    label.SetThPrinter(std::move(driver));
    Designer.MainForm->UpdateMenuItems();
  }
  QAction* Button(const char* name) const { return Designer.MainForm->Action(QString::fromLatin1(name)); }

  TDesignerUnderTest Designer;
  QString Folder;
};

TEST_F(PrinterButtons, ResetReachesTheNetworkPrinterAndEveryLabelCountsAsNotPrinted) {
  TestEnv::TLoopbackListener listener;
  TMDIChild* other = NewLabel();
  TMDIChild* window = NewLabel();
  // Only this label gets the network driver; the other window is there to show that its printed
  // mark is cleared as well.
  Bind<TZebraPrinter>(*window, pmZeb105SL, QStringLiteral("TCP_127.0.0.1:%1").arg(listener.Port));
  other->SetPrinted(true);
  window->SetPrinted(true);
  ASSERT_TRUE(Button("PrinterResetButton")->isEnabled());
  Button("PrinterResetButton")->trigger();
  EXPECT_TRUE(Designer.Dialogs->Errors.isEmpty()) << Designer.Dialogs->Errors.join(u'\n').toStdString();
  EXPECT_EQ(listener.Received(), QByteArray("~JR\r\n"));
  EXPECT_FALSE(window->Printed());
  EXPECT_FALSE(other->Printed());
}

TEST_F(PrinterButtons, ACommandTheFamilyLacksIsOfferedNowhereAndTouchesNoPort) {
  const QString port = Folder + QStringLiteral("/port.prn");
  {
    QFile f(port);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Earlier content makes a mere opening of the port visible, since the feed command further
    // down replaces the whole file.
    f.write("^XA^FDearlier^FS^XZ");
  }
  TMDIChild* window = NewLabel();
  Bind<TZebraPrinter>(*window, pmZeb105SL, port);
  EXPECT_FALSE(Button("PrinterCutButton")->isEnabled());
  EXPECT_TRUE(Button("PrinterFeedButton")->isEnabled());
  // Triggering a disabled QAction emits nothing, so the file must still hold its earlier bytes.
  Button("PrinterCutButton")->trigger();
  EXPECT_EQ(ReadAll(port, "<missing>"), QByteArray("^XA^FDearlier^FS^XZ"));
  Button("PrinterFeedButton")->trigger();
  EXPECT_EQ(ReadAll(port, "<missing>"), QByteArray("~PH\r\n"));
}

TEST_F(PrinterButtons, ARefusedPortIsShownAndTheNextCommandGoesOut) {
  TMDIChild* window = NewLabel();
  Bind<TZebraPrinter>(*window, pmZeb105SL, QStringLiteral("TCP_127.0.0.1:%1").arg(TestEnv::UnusedLoopbackPort()));
  window->SetPrinted(true);
  Button("PrinterResetButton")->trigger();
  ASSERT_EQ(Designer.Dialogs->Errors.size(), 1);
  EXPECT_TRUE(window->Printed());  // nothing was reset

  // The parent folder does not exist, so the file cannot be created and opening fails. Only the
  // start of the message is compared, taken from the language table.
  window->ThermalLabel().ThPrinter()->SetPortName(Folder + QStringLiteral("/missing/port.prn"));
  Button("PrinterResetButton")->trigger();
  ASSERT_EQ(Designer.Dialogs->Errors.size(), 2);
  EXPECT_TRUE(Designer.Dialogs->Errors.last().startsWith(GetLangText(QStringLiteral("strCannotOpenPort"))))
      << Designer.Dialogs->Errors.last().toStdString();

  const QString port = Folder + QStringLiteral("/port.prn");
  window->ThermalLabel().ThPrinter()->SetPortName(port);
  // The same driver object is used after two failures. The exact match also shows that neither
  // failed reset left its ~JR behind to go out first.
  Button("PrinterPauseButton")->trigger();
  EXPECT_EQ(Designer.Dialogs->Errors.size(), 2);
  EXPECT_EQ(ReadAll(port, "<missing>"), QByteArray("~PP\r\n"));
}

TEST_F(PrinterButtons, SelfTestOfADplPrinterMeasuresTheLabelsContinuousMedia) {
  const QString port = Folder + QStringLiteral("/port.prn");
  TMDIChild* window = NewLabel();
  Bind<TCitizenPrinter>(*window, pmCLP521, port);
  TThermalLabel& label = window->ThermalLabel();
  label.FPaperKind = 1;
  label.FPrintDirection = pdTopDown;
  // 400 mm / 25.4 is 15.748 inches, or 157 in whole tenths of an inch, which appears below as
  // 0157.
  label.FHeightMM = 400;
  ASSERT_TRUE(Button("PrinterTestButton")->isEnabled());
  Button("PrinterTestButton")->trigger();
  // The literal is split because a hex escape takes in every hex digit that follows; unsplit,
  // \x02c0157 would be read as one oversized character. The F in the cut command is split off for
  // the same reason.
  EXPECT_EQ(ReadAll(port, "<missing>"), QByteArray("\x02"
                                                   "c0157\r\n\x02T\x02Z"));
  Button("PrinterCutButton")->trigger();
  EXPECT_EQ(ReadAll(port, "<missing>"), QByteArray("\x02V0\r\n\x02"
                                                   "F\r\n\x02V1\r\n\x02o\r\n"));
}

TEST_F(PrinterButtons, DisabledWithoutALabelWindow) {
  for (const char* name : {"PrinterResetButton", "PrinterPauseButton", "PrinterFeedButton", "PrinterStopButton",
                           "PrinterTestButton", "PrinterCutButton"})
    EXPECT_FALSE(Button(name)->isEnabled()) << name;
}

}  // namespace
