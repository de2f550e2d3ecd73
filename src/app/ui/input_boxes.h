#pragma once
// Small boxes that ask for one line of text: a plain one, one with up to two check boxes,
// and one that opens where it was last left and hands its position back for the caller to
// store. The plain boxes are measured in dialog units of the box's font: a horizontal unit is
// a quarter of the average letter width, a vertical one an eighth of the text height, so the
// box keeps its proportions with any font.
//
// Without a user to ask (see IsNonInteractive) no box is shown and every question is
// answered as cancelled.

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The average width of the 52 letters A-Z, a-z and the text height of a font, in pixels.
struct TDialogUnits {
  int X = 0;
  int Y = 0;
  explicit TDialogUnits(const QFont& font);
  // n horizontal or vertical units in pixels, rounded like the platform's MulDiv.
  int H(int n) const;
  int V(int n) const;
};

// One input box, built but not shown; the functions below show it.
class TInputQueryForm : public QDialog {
  Q_OBJECT

 public:
  // The plain box with up to two check boxes (the second only together with the first). A
  // negative left or top centres it on the screen; maxLength 0 is no limit; password shows
  // every character as "*".
  static TInputQueryForm* CreateCheck(QWidget* owner, const QString& caption, const QString& prompt,
                                      const QString& check1, const QString& check2, const QString& value, int left,
                                      int top, int maxLength, bool password);
  // The box that remembers its place: centred only when left and top are both -1; its prompt
  // wraps instead of widening it; at most 255 characters.
  static TInputQueryForm* CreateAt(QWidget* owner, const QString& caption, const QString& prompt, const QString& value,
                                   int left, int top);

  QLabel* Prompt() const { return FPrompt; }
  QLineEdit* Edit() const { return FEdit; }
  QCheckBox* CheckBox1() const { return FCheck1; }  // null without one
  QCheckBox* CheckBox2() const { return FCheck2; }
  QPushButton* OKButton() const { return FOK; }
  QPushButton* CancelButton() const { return FCancel; }

 private:
  explicit TInputQueryForm(QWidget* owner);
  void PlaceAt(int left, int top, bool centre);

  QLabel* FPrompt = nullptr;
  QLineEdit* FEdit = nullptr;
  QCheckBox* FCheck1 = nullptr;
  QCheckBox* FCheck2 = nullptr;
  QPushButton* FOK = nullptr;
  QPushButton* FCancel = nullptr;
};

// True on OK: value takes the typed text and checked1/checked2 the boxes' states. Otherwise
// value is unchanged and both states are false.
bool InputQueryCheckDlg(const QString& caption, const QString& prompt, const QString& check1, const QString& check2,
                        QString& value, bool& checked1, bool& checked2, int left = -1, int top = -1, int maxLength = 0,
                        bool password = false, QWidget* owner = nullptr);
bool InputQueryDlg(const QString& caption, const QString& prompt, QString& value, int left = -1, int top = -1,
                   int maxLength = 0, bool password = false, QWidget* owner = nullptr);
// True on OK (value takes the text). left and top come back as the box's last position, also
// after Cancel.
bool InputQueryAt(const QString& caption, const QString& prompt, QString& value, int& left, int& top,
                  QWidget* owner = nullptr);
