#pragma once
// The welcome window of the start: a new label (optionally through the band wizard), a new
// label from a template, opening a label, or one of the four recent labels. It only records
// the choice; the main window carries it out after OK. [Settings] LastStartWindowOption
// remembers the choice whenever the window closes, BandWizard only after OK.

#include <QString>
#include <array>

#include "app/ui/localized_form.h"
#include "base/shared_types.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class TMyIniFile;

enum class TStartChoice { None, NewLabel, BandWizard, FromTemplate, Open, Recent };

class TStartForm : public TLocalizedForm {
  Q_OBJECT

 public:
  // recent: the four recent label files, most recent first (empty entries allowed).
  TStartForm(TMyIniFile& ini, TUserLevel level, const std::array<QString, 4>& recent, const QString& appName,
             QWidget* parent = nullptr);

  QLabel* WelcomeText;
  QRadioButton* NewLabelRBtn;
  QRadioButton* NewLabelFromTemplateRBtn;
  QRadioButton* OpenLabelRBtn;
  QRadioButton* OpenLastLabelRBtn;
  QListWidget* LastLabelsListBox;
  QCheckBox* BandWizardCheckBox;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;
  std::array<QString, 4> LastOpenedFiles;

  // The band wizard's box is offered with the new-label choice.
  static constexpr bool BandWizardAvailable = true;

  void LocalizeFromRes() override;
  void done(int result) override;
  // The choice as the buttons stand.
  TStartChoice Choice() const;
  // The full name of the selected recent file (empty when none).
  QString SelectedRecentFile() const;
  void UpdateDependentControls();

 protected:
  // The list's lines are fitted again whenever its width changes.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FillRecentList();
  TMyIniFile& FIni;
  QString FAppName;
};
