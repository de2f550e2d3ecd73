#pragma once
// The operator panel designer: the panels of the panel folder, one shown at a time as a grid of
// its buttons. The user chooses a panel, sets its columns and lines, adds, edits and deletes
// panels, configures a button by clicking it, moves buttons by dragging one onto another,
// copies, cuts, pastes and deletes them through their pop-up menu, sets the operator window's
// place, writes a desktop shortcut and previews the panel in the real operator window.
//
// The designer holds one INI object, that of the panel shown; it saves itself when it is freed
// (another panel chosen, the window closed). After the panel dialog, which may copy or rename
// the panel's file, the object is opened again from the panel's name.

#include <QPushButton>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "app/ui/localized_form.h"
#include "production/panels/window_fractions.h"

class QComboBox;
class QLabel;
class QMenu;
class QSpinBox;
class TMainForm;
class TMyIniFile;

// The drag data of a grid button: its object name.
inline constexpr char PanelGridButtonMimeType[] = "application/x-verolant-panel-button";

class TOperatorConfigForm : public TLocalizedForm {
  Q_OBJECT

 public:
  // panelFolder: where the panel files lie; programIni: holds [Operator] LastOperator (may be null).
  TOperatorConfigForm(QWidget* parent, const QString& panelFolder, TMyIniFile* programIni);
  ~TOperatorConfigForm() override;
  void LocalizeFromRes() override;

  // The dialogs the designer opens; each is set by the start-up and answered by tests.
  // A button's configuration: true when the section changed.
  std::function<bool(QWidget* parent, TMyIniFile& panel, const QString& section)> ConfigureButton;
  // The panel dialog, adding (edit false) or editing the panel shown, on the panel choice's text
  // and the INI object of the panel shown (which it saves before it copies or renames a file):
  // the panel to show next, none when cancelled. When that is another panel the object's file
  // may be gone, and the designer drops the object without saving it.
  std::function<std::optional<QString>(QWidget* parent, bool edit, const QString& panelText, TMyIniFile* panel)>
      PanelDialog;
  // The window position dialog on the four fractions and the grid's lines and columns: true on OK.
  std::function<bool(QWidget* parent, TWindowFractions& place, int lines, int columns)> WindowPositionDialog;
  // The operator window in preview mode on its argument ("operator" + name); returns when it closes.
  std::function<void(const QString& argument)> RunPreview;
  // Where the desktop shortcut goes and the program it starts; empty: the user's desktop and
  // this program.
  QString DesktopFolder;
  QString Executable;

  QComboBox* PanelCombo;
  QLabel* DescriptionLbl;
  QSpinBox* ColumnsSpin;
  QSpinBox* LinesSpin;
  QPushButton* PanelAddBtn;
  QPushButton* PanelEditBtn;
  QPushButton* PanelDelBtn;
  QPushButton* WindowPositionBtn;
  QPushButton* ShortcutBtn;
  QPushButton* PreviewBtn;
  QPushButton* CloseBtn;
  QWidget* GridArea;
  QMenu* ButtonMenu;

  const QList<QPushButton*>& ButtonList() const { return FButtons; }
  QPushButton* GridButton(int column, int line) const;
  QString ActPanelName() const { return FActPanelName; }
  QString PanelFolder() const { return FPanelFolder; }
  // The panel to select at the next refresh (the panel dialog's new or renamed panel).
  void SetPanelName(const QString& name) { FActPanelName = name; }

  // The commands, on the grid button they act on.
  void ClickButton(QPushButton* button);
  void CopyButton(QPushButton* button);
  void CutButton(QPushButton* button);
  void PasteButton(QPushButton* button);
  void DeleteButton(QPushButton* button);
  // The button named source dropped on the button named target: their sections change places.
  void DropButton(const QString& source, const QString& target);

  void ChoosePanel();
  void AddPanel();
  void EditPanel();
  void DeletePanel();
  void EditWindowPosition();
  void CreateDesktopShortcut();
  void Preview();

  // The spin boxes differ from the panel's columns and lines as last read.
  bool SizeChanged() const;
  // Offers a changed size for saving (Yes writes it and reads the panel again).
  void OfferSizeSave();

 public slots:
  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString DefaultText() const;
  void FillPanelChoice();
  void OpenPanel();
  void ReadPanel();
  void BuildGrid();
  void PlaceButtons();
  void ShowCaption(QPushButton* button, const QString& caption);
  void RefreshCaption(QPushButton* button);
  QString SectionOf(const QPushButton* button) const;
  bool SavePanel();
  void Refresh();
  void RunPanelDialog(bool edit);

  QString FPanelFolder;
  TMyIniFile* FProgramIni;
  std::unique_ptr<TMyIniFile> FIni;
  QString FActPanelName;
  QList<QPushButton*> FButtons;
  int FColumnsCount = 2;
  int FRowsCount = 6;
  TWindowFractions FPlace;
  bool FFilling = false;
  bool FClosed = false;
  QPushButton* FMenuButton = nullptr;
};

// Gives the designer the program's panel dialog, window-position dialog and button configuration.
void UseStandardPanelDialogs(TOperatorConfigForm& form);

// Opens the designer on the main window's program INI and waits until it closes. The designer is
// hidden while a preview runs, which must not end its wait.
void ShowOperatorConfigForm(TMainForm& mainForm);

// Registers the designer as the main window's operator-window setup (TDesignerDialog::OperatorSetup).
void RegisterOperatorConfigForm(TMainForm& mainForm);
