#pragma once
// The new-values dialog: one row per object of a label that is marked Ask, with the object's
// value to change, an end value for counters (from which the print quantity follows) and a
// don't-print box. On OK the values are checked (length limits, values that cannot be empty,
// customer counters) and written into the objects. Made for touch screens too: rows can be
// zoomed, the dialog placed at the right edge of an area, and the on-screen keyboard starts
// when a field is entered and stops when the dialog closes.
//
// A list of values offered for an object comes from the text file named after it in the
// label's folder ("name.txt"); only names that are plain file names are looked up, so an
// object name never reaches a file outside that folder.

#include <QLineEdit>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "app/ui/localized_form.h"
#include "designer/qv_counter_typing.h"

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class IThObjectModel;
class TMyIniFile;
class TThermalLabel;

// An area of the screen the dialog is placed in (the operator window); -1 for none.
struct TAskArea {
  int Left = -1;
  int Top = -1;
  int Width = -1;
  int Height = -1;
};

// The modal result of the Back button.
constexpr int kAskBackResult = 4;

// True when an object name may be used as a file name in the label's folder: not empty, no
// path separator, not "." or "..", and no ".." inside.
bool IsPlainFileName(const QString& name);

// The customer counter's edit: ten characters typed over one at a time, each position taking
// only what fits there (a digit, a month, two capital letters, five digits).
class TQVCounterEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TQVCounterEdit(QWidget* parent = nullptr);
  // Whether ch may be typed at position (0-based) of text.
  static bool Accepts(const QString& text, int position, QChar ch) {
    return TQVCounterTyping::Accepts(text, position, ch);
  }
};

// One row of the dialog.
struct TAskRow {
  IThObjectModel* Obj = nullptr;
  QLabel* NameLabel = nullptr;
  QWidget* ValueControl = nullptr;  // a date picker, a combo box or a text edit
  QLineEdit* EndValueEdit = nullptr;
  QCheckBox* DontPrintBox = nullptr;
  bool IsComboBox = false;
  bool WasInvisible = false;  // the object's don't-print state before the dialog
};

class TAskForm : public TLocalizedForm {
  Q_OBJECT

 public:
  // Rows for the asked objects of label; ini is the program INI (settings, keyboard, the
  // customer insertion). Raises EMyException when a list file of the label cannot be read.
  TAskForm(TThermalLabel& label, TMyIniFile* ini, QWidget* parent = nullptr);
  ~TAskForm() override;

  void LocalizeFromRes() override;
  // Places the dialog as the settings and the area say.
  void Place(const TAskArea& area);

  const std::vector<std::unique_ptr<TAskRow>>& AskList() const { return FAskList; }
  QLabel* InformationLine() const { return FInformationLine; }
  QCheckBox* AskBeforeEachLabelChBox() const { return FAskBeforeEachLabelChBox; }
  QPushButton* BackBtn() const { return FBackBtn; }
  QPushButton* OKBtn() const { return FOKBtn; }
  QPushButton* CancelBtn() const { return FCancelBtn; }
  QScrollArea* ScrollBox() const { return FScrollBox; }
  double ZoomFactor() const { return FZoomFactor; }
  // The text a row's value control holds.
  static QString ValueText(const TAskRow& row);

  // Tab in the last row's value control clicks OK (the operator panel's way).
  bool TabOnLastRowConfirms = false;
  // Called for each object whose value changed (and each client that followed), so the
  // window that shows it can repaint it.
  std::function<void(IThObjectModel*)> ObjectChanged;

  // The checks of OK, then the values into the objects; false (the dialog stays) when a check
  // failed and was shown.
  bool CheckAndApply();

 public slots:
  void accept() override;
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void AddRow(IThObjectModel* model);
  void AddInformationLine(IThObjectModel* model);
  void Warn(const QString& text, QWidget* focus);
  QString CustomerInsertion(const QString& objectName, const QString& value) const;
  void WatchForKeyboard(QWidget* control);

  TThermalLabel& FLabel;
  TMyIniFile* FIni;
  std::vector<std::unique_ptr<TAskRow>> FAskList;
  bool FSelectAskListText = false;
  QString FZefiraName;
  bool FAlignRight = false;
  double FZoomFactor = 1.0;
  bool FScreenKeyboard = false;
  QLabel* FHeadings[4] = {};
  QScrollArea* FScrollBox = nullptr;
  QWidget* FRowsPanel = nullptr;
  QLabel* FInformationLine = nullptr;
  QCheckBox* FAskBeforeEachLabelChBox = nullptr;
  QFrame* FBevel = nullptr;
  QPushButton* FBackBtn = nullptr;
  QPushButton* FOKBtn = nullptr;
  QPushButton* FCancelBtn = nullptr;
  bool FClosed = false;
};
