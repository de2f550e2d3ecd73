// Shows the program's dialogs one after another on the X display it is started on and writes,
// for each, whether its buttons and title bar lie inside the screen:
//   dialog_fit_probe
// prints one line per dialog, "name<TAB>ok" or "name<TAB>off<TAB>what lies outside", and exits
// 0 when every dialog could be shown. The test that starts it gives it a private X server of
// the screen size it checks and a window manager, whose title bars are what a screen loses.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <cstdio>
#include <functional>
#include <memory>

#include "app/language.h"
#include "app/my_ini_file.h"
#include "app/printer_info.h"
#include "designer/print_dialog.h"
#include "dialogs/bitmap_setup_dialog.h"
#include "dialogs/date_time_setup_dialog.h"
#include "dialogs/label_options_dialog.h"
#include "dialogs/text_setup_dialog.h"
#include "dialogs/text_tt_setup_dialog.h"
#include "printers/ui/printer_options_form.h"
#include "production/ui/connection_dialog.h"
#include "designer/support/designer_test_env.h"
#include "support/test_env.h"

namespace {

// Serves events for a while: the window manager frames and places a window in its own time.
void ServeEventsFor(int ms) {
  QDeadlineTimer deadline(ms);
  while (!deadline.hasExpired()) {
    QApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(10);
  }
}

// Shows the dialog and waits until the window manager has framed it.
void ShowFramed(QDialog& dialog) {
  dialog.show();
  QDeadlineTimer deadline(10000);
  while (!deadline.hasExpired() && dialog.frameGeometry() == dialog.geometry()) ServeEventsFor(50);
  ServeEventsFor(500);
}

// The buttons a user closes the dialog with.
QList<QAbstractButton*> ClosingButtons(QDialog& dialog) {
  QList<QAbstractButton*> buttons;
  for (auto* box : dialog.findChildren<QDialogButtonBox*>()) buttons += box->buttons();
  for (const char* name : {"OKBtn", "CancelBtn", "PrintBtn", "CloseBtn"})
    if (auto* button = dialog.findChild<QAbstractButton*>(QString::fromLatin1(name)); button && !buttons.contains(button))
      buttons.append(button);
  return buttons;
}

// What of the dialog lies off the screen; empty when nothing does.
QString OffScreen(QDialog& dialog) {
  const QRect screen = dialog.screen()->geometry();
  QStringList off;
  if (dialog.frameGeometry().top() < screen.top()) off.append(QStringLiteral("title bar"));
  const QList<QAbstractButton*> buttons = ClosingButtons(dialog);
  if (buttons.isEmpty()) off.append(QStringLiteral("no buttons found"));
  for (QAbstractButton* button : buttons) {
    if (!button->isVisible()) continue;
    const QRect place(button->mapToGlobal(QPoint(0, 0)), button->size());
    if (!screen.contains(place))
      off.append(QStringLiteral("%1 at %2,%3 %4x%5")
                     .arg(button->objectName().isEmpty() ? button->text() : button->objectName())
                     .arg(place.x())
                     .arg(place.y())
                     .arg(place.width())
                     .arg(place.height()));
  }
  return off.join(QStringLiteral("; "));
}

struct TFitCase {
  const char* Name;
  std::function<std::unique_ptr<QDialog>()> Make;
  std::function<void(QDialog&)> AfterShow = {};  // what the user does once it is up
};

}  // namespace

int main(int argc, char** argv) {
  TestEnv::Setup();
  QApplication app(argc, argv);
  EnsureDesignerModules();
  LoadLanguage("EN");
  const QString folder = TestEnv::FreshFolder(QStringLiteral("dialog_fit"));
  TMyIniFile ini(folder + QStringLiteral("/Verolant.ini"));
  TPrinterInfoList printers;
  TScriptedDialogs questions;

  const std::vector<TFitCase> cases = {
      {"TrueTypeText",
       [] {
         auto dialog = std::make_unique<TTextTTSetupDlg>();
         dialog->LabelFacts = {800, 500, false};
         dialog->EWidthMM = 200;
         dialog->EHeightMM = 100;
         dialog->EText = QStringLiteral("ABC");
         return dialog;
       }},
      {"PrinterText", [] { return std::make_unique<TTextSetupDlg>(); }},
      {"DateTime", [] { return std::make_unique<TDateTimeSetupDlg>(); }},
      {"Picture", [] { return std::make_unique<TBitmapSetupDlg>(); }},
      {"LabelOptions",
       [&] {
         auto dialog = std::make_unique<TLabelOptionsDlg>();
         dialog->IniFile = &ini;
         dialog->DefinedPrinters = [&]() -> const TPrinterInfoList* { return &printers; };
         dialog->ELabelWidth = 1000;
         dialog->ELabelHeight = 500;
         return dialog;
       }},
      {"PrintAdvanced",
       [&] {
         auto dialog = std::make_unique<TPrintDlg>(nullptr, questions);
         dialog->Values.Printer = pmZeb105SL200;
         return dialog;
       },
       [](QDialog& d) { static_cast<TPrintDlg&>(d).AdvancedBox->setChecked(true); }},
      {"PrintAdvancedWithDatabase",
       [&] {
         auto dialog = std::make_unique<TPrintDlg>(nullptr, questions);
         dialog->Values.Printer = pmZeb105SL200;
         dialog->Values.TableOpen = true;
         return dialog;
       },
       [](QDialog& d) { static_cast<TPrintDlg&>(d).AdvancedBox->setChecked(true); }},
      {"PrinterSettings", [&] { return std::make_unique<TThermalPrinterOptions>(printers, ini); }},
      {"DatabaseConnection", [] { return std::make_unique<TConnectionDialog>(nullptr, nullptr); }},
  };

  for (const TFitCase& c : cases) {
    std::unique_ptr<QDialog> dialog = c.Make();
    ShowFramed(*dialog);
    if (c.AfterShow) {
      c.AfterShow(*dialog);
      ServeEventsFor(500);
    }
    const QString off = OffScreen(*dialog);
    std::printf("%s\t%s%s\n", c.Name, off.isEmpty() ? "ok" : "off\t", qPrintable(off));
    std::fflush(stdout);
    dialog->hide();
  }
  return 0;
}
