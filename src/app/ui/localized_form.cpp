#include "app/ui/localized_form.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QMainWindow>
#include <QProcess>
#include <QShowEvent>
#include <QUrl>

#include "app/language.h"
#include "app/my_application.h"
#include "app/ui/dialog_placement.h"
#include "app/ui/dialog_screen_fit.h"
#include "app/ui/message_box_handler.h"
#include "platform/folders.h"

TLocalizedForm::TLocalizedForm(QWidget* parent) : QDialog(parent) { KeepDialogOnScreen(this); }

void TLocalizedForm::FinishCreate() {
  LocalizeFromRes();
  AdjustButtons();
  if (parentWidget()) return;  // a dialog with an owner opens over it
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (auto* mainWindow = qobject_cast<QMainWindow*>(top); mainWindow && mainWindow->screen()) {
      setScreen(mainWindow->screen());
      break;
    }
  }
}

void TLocalizedForm::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) LocalizeFromRes();
  QDialog::changeEvent(event);
}

void TLocalizedForm::showEvent(QShowEvent* event) {
  // Placed here, not by QDialog: it centres the dialog with the size it had before its show
  // event filled it, and without the window manager's frame.
  if (!event->spontaneous()) PlaceDialogForShow(*this);
  QDialog::showEvent(event);  // leaves a dialog placed above where it is
}

void TLocalizedForm::AdjustButtons() {
  if (property("Tag").toInt() > 0) return;
  const int clientWidth = width();
  for (QObject* child : children()) {
    auto* separator = qobject_cast<QFrame*>(child);
    // Labels and scroll areas are frames too; only plain frames are separators.
    if (!separator || separator->metaObject() != &QFrame::staticMetaObject) continue;
    if (separator->property("Tag").toInt() != 0) continue;
    separator->setGeometry(4, separator->y(), clientWidth - 8, separator->height());
  }
  QWidget* cancelButton = findChild<QWidget*>(QStringLiteral("CancelBtn"));
  if (!cancelButton) return;
  cancelButton->move(clientWidth - cancelButton->width() - 8, cancelButton->y());
  if (QWidget* okButton = findChild<QWidget*>(QStringLiteral("OKBtn")))
    okButton->move(cancelButton->x() - okButton->width() - 8, okButton->y());
}

QString FindUserManual(const QString& languageCode, const QString& programFolder) {
  QString folder = programFolder;
  if (!folder.isEmpty() && !folder.endsWith('/')) folder += '/';
  const QString code = languageCode.toUpper();
  QString own;
  if (code == QLatin1String("PL"))
    own = QStringLiteral("Verolant_Instrukcja.pdf");
  else if (code == QLatin1String("DE"))
    own = QStringLiteral("Verolant-DE-Norvanti.pdf");
  else if (code == QLatin1String("CZ"))
    own = QStringLiteral("NÁVOD K OBSLUZE PROGRAMU VEROLANT.pdf");
  if (!own.isEmpty() && QFileInfo::exists(folder + own)) return folder + own;
  const QString english = folder + QStringLiteral("Verolant-EN-UserManual.pdf");
  return QFileInfo::exists(english) ? english : QString();
}

bool PdfViewerRegistered() {
  QProcess query;
  query.start(QStringLiteral("xdg-mime"),
              {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("application/pdf")});
  if (!query.waitForStarted(3000)) return false;
  if (!query.waitForFinished(5000)) {
    query.kill();
    query.waitForFinished(1000);
    return false;
  }
  return query.exitStatus() == QProcess::NormalExit && !query.readAllStandardOutput().trimmed().isEmpty();
}

void TLocalizedForm::ShowUserManual() { ShowUserManualForCurrentLanguage(); }

void ShowUserManualForCurrentLanguage() {
  if (!PdfViewerRegistered()) {
    ShowMessageBox(GetLangText("strError"), GetLangText("strAdobeReaderNotFound"), TMsgIcon::Error);
    return;
  }
  const QString language = MyApplication() ? MyApplication()->Language : QString();
  const QString manual = FindUserManual(language, Folders::ProgramFolder());
  if (manual.isEmpty()) {
    ShowMessageBox(GetLangText("strError"), GetLangText("strDocumentationNotFound") + "!", TMsgIcon::Error);
    return;
  }
  // The desktop's own errors while opening are its to report.
  QDesktopServices::openUrl(QUrl::fromLocalFile(manual));
}

void RetranslateOpenForms() {
  for (QWidget* widget : QApplication::allWidgets())
    if (auto* form = qobject_cast<TLocalizedForm*>(widget)) form->LocalizeFromRes();
}
