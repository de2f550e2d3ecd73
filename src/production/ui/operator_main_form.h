#pragma once
// The operator window: one panel file shown as a grid of large buttons under a title. A press
// (click, shortcut key or the autostart timer) names the button's section in SelectButton and
// closes the window; the caller (the operator cycle) acts on it.
//
// A button's shortcut, and the autostart button of the command line, press it only while it is
// shown, so a button hidden from a user (VisibleOnlyForAdmin) cannot be pressed from the
// keyboard or the command line either.
//
// Escape does not close the window: on the first panel that would end operator mode (and the
// program, when it was started in operator mode) with one stray key. The close box and the
// panel's own close buttons do.

#include <QList>
#include <QRect>
#include <QString>
#include <QTimer>

#include "app/ui/localized_form.h"
#include "app/users/user_levels.h"

class QLabel;
class QToolButton;
class QWidget;
class TMyIniFile;

// The virtual-key code a shortcut stores for a key: digits and letters as their characters,
// the keypad's digits 96 ... 105, F1 ... F12 112 ... 123; 0 for any other key.
int ShortcutCodeOfKey(int qtKey, Qt::KeyboardModifiers modifiers);

class TOperatorMainForm : public TLocalizedForm {
  Q_OBJECT

 public:
  // userLevel decides which admin-only buttons show; programFolder serves workbook panels;
  // graphicsFolder is where a picture is looked for when its file is missing.
  TOperatorMainForm(TUserLevel userLevel, const QString& programFolder, const QString& graphicsFolder,
                    QWidget* parent = nullptr);
  ~TOperatorMainForm() override;

  void LocalizeFromRes() override;

  // The panel to show next (not owned) with the button to press by itself (may be empty) and
  // the place as fractions of workArea.
  void SetPanel(TMyIniFile* panel, const QString& autostartButton);
  void SetPlace(double left, double top, double width, double height, const QRect& workArea);
  // After a press the panel stays on the screen, disabled and as it was, behind the button's
  // work and its questions; ShowPanelAgain makes it the pressable panel once more.
  void StayBehindButtonWork();
  void ShowPanelAgain();

  QString SelectButton;
  QString AutostartButton;
  QString TytulNapis;
  QLabel* TitleLbl = nullptr;
  QWidget* pnButtons = nullptr;
  QTimer AutostartTimer;

  // The buttons of the grid in grid order (line by line), named "btn" + column + "_" + line.
  const QList<QToolButton*>& ButtonList() const { return FButtons; }
  // Presses the buttons whose shortcut is the key's code and that are shown.
  void PressShortcut(int code);

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildGrid();
  void LayoutButtons();
  void ButtonClicked(QToolButton* button);
  void AutostartTimerTimer();
  void SetButtonPicture(const QString& fileName, QToolButton* button, int layout, bool hasCaption);

  TUserLevel FUserLevel;
  QString FProgramFolder;
  QString FGraphicsFolder;
  TMyIniFile* FPanel = nullptr;
  QList<QToolButton*> FButtons;
  int FColumns = 2;
  int FLines = 6;
  bool FStayingBehind = false;  // shown again only to stay behind: no new grid, no autostart
};
