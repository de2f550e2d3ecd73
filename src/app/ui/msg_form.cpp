#include "app/ui/msg_form.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "base/delphi_rtl.h"
#include "app/language.h"
#include "base/my_exception.h"
#include "app/message_form.h"
#include "app/ui/message_box_handler.h"

#include <cstdio>

namespace {
constexpr int kMsgClientWidth = 390;
constexpr int kMsgClientHeight = 149;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
}  // namespace

TMsgForm::TMsgForm(QWidget* parent) : TLocalizedForm(parent) {
  setWindowTitle(QStringLiteral("Uwaga"));
  resize(kMsgClientWidth, kMsgClientHeight);

  MsgLbl = new QLabel(this);
  MsgLbl->setObjectName(QStringLiteral("MsgLbl"));
  MsgLbl->setAlignment(Qt::AlignCenter);
  MsgLbl->setWordWrap(true);

  Bevel1 = new QFrame(this);
  Bevel1->setObjectName(QStringLiteral("Bevel1"));
  Bevel1->setFrameShape(QFrame::HLine);
  Bevel1->setFrameShadow(QFrame::Sunken);

  OKBtn = new QPushButton(QStringLiteral("Tak"), this);
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  OKBtn->setDefault(true);
  connect(OKBtn, &QPushButton::clicked, this, [this] { done(mrOk); });

  CancelBtn = new QPushButton(QStringLiteral("Nie"), this);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });

  PlaceControls();
  FinishCreate();
}

void TMsgForm::PlaceControls() {
  const int w = width();
  const int h = height();
  const int buttonTop = h - kButtonHeight - 8;
  OKBtn->setGeometry(OKBtn->x(), buttonTop, kButtonWidth, kButtonHeight);
  CancelBtn->setGeometry(CancelBtn->x(), buttonTop, kButtonWidth, kButtonHeight);
  Bevel1->setGeometry(Bevel1->x(), buttonTop - 8, Bevel1->width(), 2);
  MsgLbl->setGeometry(8, 8, w - 16, buttonTop - 24);
}

void TMsgForm::resizeEvent(QResizeEvent* event) {
  TLocalizedForm::resizeEvent(event);
  PlaceControls();  // the label and the buttons follow the window's edges
  AdjustButtons();
}

void TMsgForm::showEvent(QShowEvent* event) {
  TLocalizedForm::showEvent(event);
  if (OKBtn->isVisible()) OKBtn->setFocus();
}

void TMsgForm::reject() { done(mrCancel); }

QPoint MessageFormPosition(QSize formSize, QSize screenSize, QSize workAreaSize, int left, int top, int width,
                           int height, bool centreVertically) {
  const int x = left == -1 ? screenSize.width() - formSize.width() - 10 : left + width - formSize.width() - 10;
  int y;
  if (centreVertically)
    y = top == -1 ? Delphi::Div(workAreaSize.height(), 2) - Delphi::Div(formSize.height(), 2) - 10
                  : top + Delphi::Div(height, 2) - Delphi::Div(formSize.height(), 2) - 10;
  else
    y = top == -1 ? workAreaSize.height() - formSize.height() - 10 : top + height - formSize.height() - 10;
  return {x, y};
}

std::unique_ptr<TMsgForm> PrepareMessageForm(const QString& caption, const QString& okCaption,
                                             const QString& cancelCaption, const QString& message, bool positioned,
                                             int left, int top, int width, int height, bool centreVertically) {
  auto form = std::make_unique<TMsgForm>();
  if (positioned) {
    QSize screenSize(kMsgClientWidth, kMsgClientHeight);
    QSize workArea = screenSize;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      screenSize = screen->geometry().size();
      workArea = screen->availableGeometry().size();
    }
    form->move(MessageFormPosition(form->size(), screenSize, workArea, left, top, width, height, centreVertically));
  }
  form->setWindowTitle(caption);
  form->OKBtn->setText(okCaption.isEmpty() ? QStringLiteral("OK") : okCaption);
  form->CancelBtn->setText(cancelCaption.isEmpty() ? GetLangText("strCancel") : cancelCaption);
  form->MsgLbl->setText(message);
  return form;
}

TModalResult ShowMessageForm(const QString& caption, const QString& okCaption, const QString& cancelCaption,
                             const QString& message, bool positioned, int left, int top, int width, int height,
                             bool centreVertically) {
  if (IsNonInteractive()) {
    TMessageBoxRequest request{caption, message, TMsgIcon::Question, mbOKCancel, mrOk};
    return ExecMessageBox(nullptr, request);
  }
  auto form = PrepareMessageForm(caption, okCaption, cancelCaption, message, positioned, left, top, width, height,
                                 centreVertically);
  const int result = form->exec();
  return result == mrOk ? mrOk : mrCancel;
}

void InstallMessageFormHandler() {
  SetMessageFormHandler([](const TMessageFormRequest& request) {
    if (IsNonInteractive()) {
      std::fprintf(stderr, "%s: %s\n", qPrintable(request.Caption), qPrintable(request.Text));
      return request.DefaultAnswer;
    }
    auto form = PrepareMessageForm(request.Caption, request.FirstButton, request.SecondButton, request.Text,
                                   request.Positioned, -1, -1, 0, 0, false);
    return form->exec() == mrOk ? 1 : 2;
  });
}

void ShowExceptionMessage(QWidget* owner, const EMyException& exception) {
  TMessageBoxRequest request{GetLangText("strWarning"), exception.Message(), TMsgIcon::Warning, mbOK, mrOk};
  ExecMessageBox(owner, request);
}
