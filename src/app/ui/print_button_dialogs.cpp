/*
 * Runs the print-button settings dialog and the language dialog, and carries out a language
 * change. The settings form loads three INI values in its constructor and writes them back in
 * accept once both numbers have passed CheckedNumber. The language form fills its list in
 * LocalizeFromRes, so the names follow a language switch, and its accept passes the chosen code to
 * ApplyLanguage. That function stores the code, loads the new texts and then tells the open
 * windows, and it can also be called without the dialog.
 */
#include "app/ui/print_button_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/language.h"
#include "app/my_application.h"
#include "app/my_ini_file.h"
#include "app/program_option_checks.h"
#include "app/registry_settings.h"
#include "app/string_list.h"
#include "app/ui/ok_cancel_buttons.h"
#include "app/ui/qt_translations.h"
#include "app/user_messages.h"
#include "base/my_exception.h"
#include "app/system_routines.h"

namespace {

const QString kPrintButtonSection = QStringLiteral("PrintButton");

// A whole number in range, else its message box (caption "strError") and the edit focused.
bool CheckedNumber(QLineEdit* edit, const QString& notNumberKey, int low, int high) {
  // Separates two failures: "abc", or a number too large for int, gets the caller's message, while
  // a whole number outside low to high gets the text of the exception from CheckIntEdit.
  bool isNumber = false;
  edit->text().trimmed().toInt(&isNumber);
  QString message;
  if (!isNumber) {
    message = GetLangText(notNumberKey) + "!";
  } else {
    try {
      CheckIntEdit(edit->text().trimmed(), QString(), low, high);
    } catch (const EMyException& e) {
      message = e.Message();
    }
  }
  // An empty message stands for success, so a failure has to supply a text.
  if (message.isEmpty()) return true;
  ShowMessageBox(GetLangText("strError"), message, TMsgIcon::Error);
  edit->setFocus();
  edit->selectAll();
  return false;
}

}  // namespace

TButtonParamsForm::TButtonParamsForm(TMyIniFile& ini, QWidget* parent) : TLocalizedForm(parent), FIni(ini) {
  setObjectName(QStringLiteral("ButtonParamsForm"));
  setProperty("Tag", 1);  // laid out by its layout
  ButtonPrintActiveCheckBox = new QCheckBox(this);
  PortNumberLbl = new QLabel(this);
  PortNumberEdit = new QLineEdit(QStringLiteral("1"), this);
  NumberOfLabelsLbl = new QLabel(this);
  NumberOfLabelsEdit = new QLineEdit(QStringLiteral("1"), this);
  OKBtn = NewOkButton(this, QStringLiteral("OK"));
  CancelBtn = NewCancelButton(this);
  auto* grid = new QGridLayout;
  grid->addWidget(ButtonPrintActiveCheckBox, 0, 0, 1, 2);
  grid->addWidget(PortNumberLbl, 1, 0);
  grid->addWidget(PortNumberEdit, 1, 1);
  grid->addWidget(NumberOfLabelsLbl, 2, 0);
  grid->addWidget(NumberOfLabelsEdit, 2, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(NewOkCancelRow(OKBtn, CancelBtn));
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  // Connected before the INI value is set, so switching the box on below already updates the
  // fields.
  connect(ButtonPrintActiveCheckBox, &QCheckBox::toggled, this, [this] { UpdateEnabled(); });

  ButtonPrintActiveCheckBox->setChecked(FIni.ReadBool(kPrintButtonSection, "Active", false));
  PortNumberEdit->setText(FIni.ReadString(kPrintButtonSection, "Port", "1"));
  NumberOfLabelsEdit->setText(FIni.ReadString(kPrintButtonSection, "LabelsQuantity", "1"));
  // Still needed after setChecked: the box starts unchecked, so a stored false changes nothing and
  // sends no toggled signal.
  UpdateEnabled();
  FinishCreate();
}

void TButtonParamsForm::LocalizeFromRes() {
  setWindowTitle(GetLangText("strButtonPrintParams"));
  ButtonPrintActiveCheckBox->setText(GetLangText("strButtonPrintActive"));
  PortNumberLbl->setText(GetLangText("strButtonPrintPortNumber") + ":");
  NumberOfLabelsLbl->setText(GetLangText("strButtonPrintLabelsNumber") + ":");
  CancelBtn->setText(GetLangText("strCancel"));
}

void TButtonParamsForm::UpdateEnabled() {
  const bool on = ButtonPrintActiveCheckBox->isChecked();
  for (QWidget* widget :
       std::initializer_list<QWidget*>{PortNumberLbl, PortNumberEdit, NumberOfLabelsLbl, NumberOfLabelsEdit})
    widget->setEnabled(on);
}

void TButtonParamsForm::accept() {
  // Checked also while the button print is off: the texts are stored either way.
  if (!CheckedNumber(PortNumberEdit, "strButtonPrintIncorrectPortNumber", MinPrintButtonPort, MaxPrintButtonPort))
    return;
  // Both numbers are checked before the first write, so a refused one leaves the three stored
  // values unchanged.
  if (!CheckedNumber(NumberOfLabelsEdit, "strButtonPrintIncorrectLabelsNumber", MinPrintButtonLabels,
                     MaxPrintButtonLabels))
    return;
  FIni.WriteBool(kPrintButtonSection, "Active", ButtonPrintActiveCheckBox->isChecked());
  FIni.WriteString(kPrintButtonSection, "Port", PortNumberEdit->text().trimmed());
  FIni.WriteString(kPrintButtonSection, "LabelsQuantity", NumberOfLabelsEdit->text().trimmed());
  QDialog::accept();
}

// Spaces around the number are dropped: " 3 " gives COM3.
QString TButtonParamsForm::PortName() const { return QStringLiteral("COM") + PortNumberEdit->text().trimmed(); }

// ---- Language ----

QString CurrentLanguageCode() {
  // The stored code is put in upper case, so "en" is returned as "EN"; an empty value or a single
  // letter gives "PL".
  TRegistryItems items;
  GetCurrentAppRegistrySettings(items);
  return items.Language.size() < 2 ? QStringLiteral("PL") : items.Language.toUpper();
}

QString LanguageName(const QString& code) { return LanguageList().Values(code); }

TChooseLanguageForm::TChooseLanguageForm(TMyApplication* settings, QWidget* parent)
    : TLocalizedForm(parent), FSettings(settings) {
  setObjectName(QStringLiteral("ChooseLanguageForm"));
  setProperty("Tag", 1);
  LanguageLbl = new QLabel(this);
  LanguagesCBox = new QComboBox(this);
  OKBtn = NewOkButton(this, QStringLiteral("OK"));
  CancelBtn = NewCancelButton(this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(LanguageLbl);
  layout->addWidget(LanguagesCBox);
  layout->addLayout(NewOkCancelRow(OKBtn, CancelBtn));
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  FinishCreate();
  // Entries exist only once LocalizeFromRes has filled the box. A code missing from LanguageCodes
  // gives index -1, which selects nothing.
  LanguagesCBox->setCurrentIndex(static_cast<int>(LanguageCodes().indexOf(CurrentLanguageCode())));
}

void TChooseLanguageForm::LocalizeFromRes() {
  setWindowTitle(GetLangText("strLanguage"));
  LanguageLbl->setText(GetLangText("strChooseLanguage") + ":");
  CancelBtn->setText(GetLangText("strCancel"));
  // Clearing the box loses the selection, so the index is kept and set again. This relies on
  // LanguageCodes giving the same order each time, since only the names change.
  const int selected = LanguagesCBox->currentIndex();
  LanguagesCBox->clear();
  for (const QString& code : LanguageCodes()) LanguagesCBox->addItem(LanguageName(code), code);
  LanguagesCBox->setCurrentIndex(selected);
}

void ApplyLanguage(TMyApplication* settings, const QString& code) {
  if (code.isEmpty()) return;
  TRegistryItems items;
  // Reads the whole set of values first, so that writing it back changes the language and keeps
  // the rest.
  GetCurrentAppRegistrySettings(items);
  items.Language = code;
  SetCurrentAppRegistrySettings(items);
  if (settings) settings->Language = code;
  // The new texts must be loaded before the forms are told to take them again; in the other order
  // they would pick up the old language.
  LoadLanguage(code);
  LoadQtTranslations(code);
  RetranslateOpenForms();
  // The main window and other windows that are not dialogs of the program follow too.
  for (QWidget* window : QApplication::topLevelWidgets())
    if (!qobject_cast<TLocalizedForm*>(window)) {
      // sendEvent delivers at once, so an event on the stack lives long enough; a posted one would
      // have to be on the heap.
      QEvent change(QEvent::LanguageChange);
      QCoreApplication::sendEvent(window, &change);
    }
}

void TChooseLanguageForm::accept() {
  // With nothing selected the data is an empty string, which ApplyLanguage ignores; the dialog
  // then closes with the language unchanged.
  ApplyLanguage(FSettings, LanguagesCBox->currentData().toString());
  QDialog::accept();
}

// When this returns Accepted, the form's accept has already applied the language, so the caller
// has no switch left to make.
int ShowChooseLanguage(TMyApplication* settings, QWidget* owner) {
  TChooseLanguageForm form(settings, owner);
  return form.exec();
}
