#pragma once
// The choice between several program INI files found at the first start, and the hooks
// through which the settings object asks for that choice and for a restart.

#include <QString>
#include <optional>

#include "base/shared_types.h"
#include "app/ui/localized_form.h"

class QLabel;
class QPushButton;
class QTreeWidget;

struct TINIItemBoxed {
  TINIPathType typINI = iptUnknown;
  QString sciezka;  // full path of the INI file
};

class TOpcjeProgr_WyborINI : public TLocalizedForm {
  Q_OBJECT

 public:
  explicit TOpcjeProgr_WyborINI(QWidget* parent = nullptr);

  // Set by the caller before the dialog is shown; empty when not found.
  QString FoundAppDataPath;
  QString FoundUserDataPath;
  QString FoundProgramFilesPath;

  QTreeWidget* lvINIPath;
  QLabel* lblInfo;
  QLabel* lblinfo2;
  QPushButton* btnOK;      // mrYes
  QPushButton* btnCancel;  // mrNo

  void LocalizeFromRes() override;
  // The selected row's file, when a row is selected.
  std::optional<TINIItemBoxed> SelectedItem() const;
  // Lists the found files (done on show).
  void FillList();

  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void UpdateOkButton();
};

// Installs the dialog as the settings object's INI choice. Without a user
// (VEROLANT_NONINTERACTIVE) the answer is the row preselected on show, if any.
void InstallIniChoiceHandler();

// Installs the restart of a moved INI file: the label windows close, the program ends, and
// once its INI is written a new instance starts with the same arguments.
void InstallRestartHandler();

// True after a restart was asked for; the main block then starts the new instance.
bool RestartRequested();
// Starts our own executable again with the same arguments (detached).
bool StartNewInstance();
