#pragma once
// The program's own two-button message window, used where a question stands beside another
// window or carries its own button captions.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <memory>

#include "app/ui/localized_form.h"
#include "app/user_messages.h"

class QFrame;
class QLabel;
class QPushButton;
class EMyException;

class TMsgForm : public TLocalizedForm {
  Q_OBJECT

 public:
  explicit TMsgForm(QWidget* parent = nullptr);

  QLabel* MsgLbl;
  QFrame* Bevel1;
  QPushButton* OKBtn;      // default button: mrOk
  QPushButton* CancelBtn;  // Escape and closing: mrCancel

  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void PlaceControls();
};

// Where ShowMessageForm puts a form of the given size when it is placed explicitly: 10 pixels
// inside the rectangle (left, top, width, height), right-aligned, bottom-aligned or centred
// vertically; -1 for left or top means the screen (its width) or the work area (its height).
QPoint MessageFormPosition(QSize formSize, QSize screenSize, QSize workAreaSize, int left, int top, int width,
                           int height, bool centreVertically);

// The form ShowMessageForm would show, created, placed and filled but not shown yet.
std::unique_ptr<TMsgForm> PrepareMessageForm(const QString& caption, const QString& okCaption,
                                             const QString& cancelCaption, const QString& message, bool positioned,
                                             int left, int top, int width, int height, bool centreVertically);

// Shows the form modally: mrOk for OK, mrCancel for Cancel, Escape or closing.
TModalResult ShowMessageForm(const QString& caption, const QString& okCaption, const QString& cancelCaption,
                             const QString& message, bool positioned = false, int left = -1, int top = -1,
                             int width = 0, int height = 0, bool centreVertically = false);

// Installs the handler through which the core asks its two-button questions
// (app/message_form.h): this window, or the request's default answer when nobody can answer.
void InstallMessageFormHandler();

// The exception's message in a warning box owned by the window, captioned "strWarning".
void ShowExceptionMessage(QWidget* owner, const EMyException& exception);
