#pragma once
// The panel dialog of the panel designer: adds a panel (empty, or as a copy of the panel
// shown), or gives the panel shown a new name and description.
//
// The name is checked by CheckPanelName (panels/panel_naming.h): not the default panel's
// name in any letter case, at least 2 characters, no character a file name cannot hold, no
// other panel of that name. A new name writes the new file whole before the old one is
// removed; a failure is reported and the old panel stays as it was.

#include <QString>
#include <optional>

class QWidget;
class TMyIniFile;

enum class TPanelAddMode {
  Add,  // a new panel; the copy box offers the panel shown as its start
  Edit  // the panel shown: its name and description (the default panel is copied instead)
};

// Opens the dialog modally.
//   panelText        the designer's panel choice: a panel name, or defaultPanelText
//   panelIni         the designer's object of the panel shown (not owned). It is saved before
//                    any file is copied or renamed; with the name unchanged in edit mode the
//                    description is written into it and saved.
//   panelFolder      the folder of the panel files (the folder of the program INI)
//   defaultPanelText the shown name of the default panel ("strDefault")
// Returns the name of the panel to show next, or nothing when the user cancelled. When the
// returned name differs from panelText, the caller drops panelIni without saving it again
// (its file may be gone) and opens the returned panel's file.
std::optional<QString> ShowPanelAddForm(QWidget* parent, TPanelAddMode mode, const QString& panelText,
                                        TMyIniFile* panelIni, const QString& panelFolder,
                                        const QString& defaultPanelText);

// ---- The dialog itself, for the function above and for tests that drive it ----

#include "app/ui/localized_form.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

class TfmPanelAdd : public TLocalizedForm {
  Q_OBJECT

 public:
  TfmPanelAdd(QWidget* parent, TPanelAddMode mode, const QString& panelText, TMyIniFile* panelIni,
              const QString& panelFolder, const QString& defaultPanelText);

  void LocalizeFromRes() override;

  // The save button: checks the name, does the file work and closes with Accepted; a refusal
  // or a failure is shown and the dialog stays open with every file as it was.
  void SavePanel();
  // The panel to show next once the dialog was accepted.
  QString ResultName() const { return FResultName; }

  QLineEdit* NameEdit = nullptr;
  QLineEdit* DescriptionEdit = nullptr;
  QCheckBox* CopyBox = nullptr;
  QPushButton* SaveBtn = nullptr;
  QPushButton* CancelBtn = nullptr;

 private:
  bool IsDefaultPanel() const;

  TPanelAddMode FMode;
  QString FPrevName;
  TMyIniFile* FPanelIni;
  QString FFolder;
  QString FDefaultText;
  QString FResultName;
};
