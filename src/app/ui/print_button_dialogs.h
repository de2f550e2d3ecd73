#pragma once
// Two small dialogs of the program options: the print-button settings ([PrintButton] of the
// program INI) and the choice of the user-interface language.

#include <QString>
#include <functional>

#include "app/ui/localized_form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TMyApplication;
class TMyIniFile;

// Stops the running print-button watcher and, when active, starts one on the serial port
// (named "COM" and its number) with the main window's print-by-button handler. Null while
// the program has no watcher to restart.
using TPrintButtonRestart = std::function<void(bool active, const QString& portName)>;

// Printing by a hardware button on a serial port: on or off, the port number (1-256) and how
// many labels one press prints (1-9999). OK refuses a value out of range with its message
// and writes the three keys only when all are right.
class TButtonParamsForm : public TLocalizedForm {
  Q_OBJECT

 public:
  explicit TButtonParamsForm(TMyIniFile& ini, QWidget* parent = nullptr);

  QCheckBox* ButtonPrintActiveCheckBox;
  QLabel* PortNumberLbl;
  QLineEdit* PortNumberEdit;
  QLabel* NumberOfLabelsLbl;
  QLineEdit* NumberOfLabelsEdit;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

  void LocalizeFromRes() override;
  void accept() override;
  // "COM" and the port number as typed (after a successful OK).
  QString PortName() const;

 private:
  void UpdateEnabled();
  TMyIniFile& FIni;
};

// The language of the user interface among the 13. OK stores the code in the installation's
// registry values and switches every open window to the language at once.
class TChooseLanguageForm : public TLocalizedForm {
  Q_OBJECT

 public:
  explicit TChooseLanguageForm(TMyApplication* settings, QWidget* parent = nullptr);

  QLabel* LanguageLbl;
  QComboBox* LanguagesCBox;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

  void LocalizeFromRes() override;
  void accept() override;

 private:
  TMyApplication* FSettings;
};

// The code of the installation's UI language: the registry value Language, "PL" when it has
// fewer than two characters.
QString CurrentLanguageCode();
// The language's name in the current language (empty for an unknown code).
QString LanguageName(const QString& code);

// Makes code the UI language: stored as the installation's language (and the settings'),
// its texts loaded and every open window's texts taken again. Nothing for an empty code.
void ApplyLanguage(TMyApplication* settings, const QString& code);

// Shows the language dialog; its modal result.
int ShowChooseLanguage(TMyApplication* settings, QWidget* owner);
