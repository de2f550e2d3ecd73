#pragma once
// The call parameter map: which label object each value of a command-line record fills
// (positions 1 to 40, or a name prefix + the position), the three separator characters,
// whether the values are shown for editing before the print, and when the label file is
// saved after such a print. Everything lives in the [Parameters] section of the program
// INI file; an older [Parametry] section is still read and replaced on OK.

#include <QStringList>
#include <array>

#include "app/ui/localized_form.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TDesignerDialogs;
class TMainForm;
class TMyIniFile;
class TThermalLabel;

constexpr int kCallParameterCount = 40;

// The names a value can go to: every object's name in the label's order; a GS1-128 barcode
// instead offers "name.IZ" + identifier for each identifier that holds a value.
QStringList CallParameterObjectNames(const TThermalLabel& label);

class TCmdLineParamsForm : public TLocalizedForm {
  Q_OBJECT

 public:
  // ini is where the settings are read and, on OK, written; label (may be null) gives the
  // names offered in the lists.
  TCmdLineParamsForm(TMyIniFile* ini, const TThermalLabel* label, QWidget* parent = nullptr);

  void LocalizeFromRes() override;
  // The object names offered in every list.
  const QStringList& CNames() const { return FCNames; }
  // The edit of position n (1..40).
  QComboBox* Edit(int n) const { return FEdits.at(static_cast<size_t>(n - 1)); }
  // Writes the dialog's state into [Parameters] and drops [Parametry].
  void WriteSettings();

 public slots:
  void accept() override;

 private:
  void ReadSettings();
  void ApplyNameMode();

  TMyIniFile* FIni;
  QStringList FCNames;
  std::array<QLabel*, kCallParameterCount> FLabels{};
  std::array<QComboBox*, kCallParameterCount> FEdits{};
  QGroupBox* FNamesGroup;
  QRadioButton* FIndividualNamesRBtn;
  QRadioButton* FPatternRBtn;
  QLineEdit* FParNamePrefixEdit;
  QLabel* FNumberLabel;
  QLabel* FDividingLabel;
  QLabel* FDelimitingLabel;
  QLabel* FBreakLineLabel;
  QLineEdit* FDividingCharEdit;
  QLineEdit* FDelimitingCharEdit;
  QLineEdit* FBreakLineCharEdit;
  QCheckBox* FFillBeforePrint;
  QGroupBox* FSaveGroup;
  QRadioButton* FSaveAlwaysRBtn;
  QRadioButton* FSaveWhenCountersRBtn;
  QRadioButton* FSaveNeverRBtn;
  QPushButton* FOKBtn;
  QPushButton* FCancelBtn;
};

// Registers the dialog as the main window's call-parameters command; on OK the main
// window takes the new separators and name mode at once.
void RegisterCallParameterMapDialog(TDesignerDialogs& dialogs, TMainForm& mainForm);
