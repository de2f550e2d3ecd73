#include "production/ui/del_ask_form.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "app/language.h"
#include "app/my_ini_file.h"
#include "app/ui/message_box_handler.h"
#include "app/ui/ok_cancel_buttons.h"
#include "app/ui/on_screen_keyboard.h"
#include "app/user_messages.h"
#include "base/delphi_rtl.h"
#include "base/text_numbers.h"
#include "designer/mdi_child.h"
#include "production/operator/button_ask_settings.h"
#include "production/operator_grid.h"

namespace {

QString DelAskText(const char* key) { return GetLangText(QString::fromLatin1(key)); }

// A number field: digits only.
QLineEdit* DelAskDigitsEdit(QWidget* parent, const QString& name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), edit));
  edit->setMaximumWidth(90);
  return edit;
}

// An offset field in millimetres with one decimal, either separator.
QLineEdit* OffsetEdit(QWidget* parent, const QString& name, bool mayBeNegative) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  const QString sign = mayBeNegative ? QStringLiteral("-?") : QString();
  edit->setValidator(
      new QRegularExpressionValidator(QRegularExpression(sign + QStringLiteral("[0-9]{0,4}([.,][0-9]?)?")), edit));
  edit->setMaximumWidth(80);
  return edit;
}

QString MillimetresText(int tenths) { return QString::number(tenths / 10.0, 'f', 1); }

// A whole number of a field, or fallback when it holds none.
int WholeNumber(const QLineEdit* edit, int fallback) {
  bool ok = false;
  const int value = edit->text().trimmed().toInt(&ok);
  return ok ? value : fallback;
}

// The label window's sub-window becomes the active one of its area, in front of the others.
void BringLabelWindowForward(TMDIChild& window) {
  for (QWidget* w = window.parentWidget(); w; w = w->parentWidget())
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
      if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
      sub->raise();
      return;
    }
}

QPushButton* StepButton(QWidget* parent, const QString& text) {
  auto* button = new QPushButton(text, parent);
  button->setFocusPolicy(Qt::NoFocus);
  button->setFixedWidth(32);
  return button;
}

}  // namespace

// ---- Printer row ----

TChoosePrinterFrame::TChoosePrinterFrame(QWidget* owner, const QString& labelName, TPrinters defaultModel,
                                         const QString& defaultPort, const TPrinterInfoList& printers)
    : QWidget(owner), FPrinters(printers), FDefaultPort(defaultPort), FDefaultModel(defaultModel) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  lbEtykieta = new QLabel(QFileInfo(labelName).fileName(), this);
  lbEtykieta->setAlignment(Qt::AlignCenter);
  layout->addWidget(lbEtykieta);
  auto* printerRow = new QHBoxLayout;
  printerRow->addWidget(new QLabel(DelAskText("strPrinter") + QStringLiteral(":"), this));
  PrinterCombo = new QComboBox(this);
  PrinterCombo->setObjectName(QStringLiteral("PrinterCombo"));
  PrinterCombo->addItem(DelAskText("strDefaultPrinterFromLabel"));
  int selected = 0;
  for (size_t i = 0; i < printers.size(); ++i) {
    PrinterCombo->addItem(printers[i]->PrinterName);
    if (selected == 0 && printers[i]->Model == defaultModel && printers[i]->PortName == defaultPort) {
      selected = int(i) + 1;
      DefaultName = printers[i]->PrinterName;
    }
  }
  PrinterCombo->setCurrentIndex(selected);
  printerRow->addWidget(PrinterCombo, 1);
  layout->addLayout(printerRow);
  PrintoutOffsetsGBox =
      new QGroupBox(QStringLiteral(" ") + DelAskText("strPrintoutOffsets") + QStringLiteral(" "), this);
  auto* offsets = new QHBoxLayout(PrintoutOffsetsGBox);
  offsets->addWidget(new QLabel(DelAskText("strVertical") + QStringLiteral(":"), PrintoutOffsetsGBox));
  PrintOutOffsetEdit = OffsetEdit(PrintoutOffsetsGBox, QStringLiteral("PrintOutOffsetEdit"), true);
  offsets->addWidget(PrintOutOffsetEdit);
  offsets->addWidget(new QLabel(QStringLiteral("mm"), PrintoutOffsetsGBox));
  offsets->addWidget(new QLabel(DelAskText("strHorizontal") + QStringLiteral(":"), PrintoutOffsetsGBox));
  ColumnOffsetEdit = OffsetEdit(PrintoutOffsetsGBox, QStringLiteral("ColumnOffsetEdit"), false);
  offsets->addWidget(ColumnOffsetEdit);
  offsets->addWidget(new QLabel(QStringLiteral("mm"), PrintoutOffsetsGBox));
  layout->addWidget(PrintoutOffsetsGBox);
  ShowOffsetsOf(SelectedPrinterInfo());
  connect(PrinterCombo, &QComboBox::currentIndexChanged, this, [this] { ShowOffsetsOf(SelectedPrinterInfo()); });
  PrinterCombo->installEventFilter(this);
}

bool TChoosePrinterFrame::eventFilter(QObject* watched, QEvent* event) {
  if (watched == PrinterCombo && event->type() == QEvent::FocusIn && BringLabelForward) BringLabelForward();
  return QWidget::eventFilter(watched, event);
}

TPrinterInfo* TChoosePrinterFrame::SelectedPrinterInfo() const {
  const int index = PrinterCombo->currentIndex();
  if (index <= 0 || index > int(FPrinters.size())) return nullptr;
  return FPrinters[size_t(index - 1)].get();
}

void TChoosePrinterFrame::ShowOffsetsOf(const TPrinterInfo* printer) {
  PrintOutOffsetEdit->setText(MillimetresText(printer ? printer->OpePrintOutOffset : 0));
  ColumnOffsetEdit->setText(MillimetresText(printer ? printer->OpeColumnOffset : 0));
}

QString TChoosePrinterFrame::SelectedPrinter() const {
  const TPrinterInfo* printer = SelectedPrinterInfo();
  return printer ? printer->PrinterName : QString();
}

QString TChoosePrinterFrame::SelectedPrinterPort() const {
  const TPrinterInfo* printer = SelectedPrinterInfo();
  return printer ? printer->PortName : FDefaultPort;
}

TPrinters TChoosePrinterFrame::SelectedPrinterModel() const {
  const TPrinterInfo* printer = SelectedPrinterInfo();
  return printer ? printer->Model : FDefaultModel;
}

// ---- The question ----

TDelAskForm::TDelAskForm(const TPrinterInfoList& printers, const TMyIniFile* programIni, QWidget* parent)
    : TLocalizedForm(parent), FPrinters(printers), FProgramIni(programIni) {
  setObjectName(QStringLiteral("DelAskForm"));
  setProperty("Tag", 1);  // its own layout
  auto* layout = new QVBoxLayout(this);

  FQuantityRow = new QWidget(this);
  auto* quantity = new QHBoxLayout(FQuantityRow);
  quantity->setContentsMargins(0, 0, 0, 0);
  QuantityLbl = new QLabel(FQuantityRow);
  quantity->addWidget(QuantityLbl, 1);
  QPushButton* quantityDec = StepButton(FQuantityRow, QStringLiteral("-"));
  QuantityEdit = DelAskDigitsEdit(FQuantityRow, QStringLiteral("QuantityEdit"));
  QPushButton* quantityInc = StepButton(FQuantityRow, QStringLiteral("+"));
  QuantityFromDatabaseBtn = new QPushButton(FQuantityRow);
  QuantityFromDatabaseBtn->setFocusPolicy(Qt::NoFocus);
  for (QWidget* w : {static_cast<QWidget*>(quantityDec), static_cast<QWidget*>(QuantityEdit),
                     static_cast<QWidget*>(quantityInc), static_cast<QWidget*>(QuantityFromDatabaseBtn)})
    quantity->addWidget(w);
  layout->addWidget(FQuantityRow);

  FCopiesRow = new QWidget(this);
  auto* copies = new QHBoxLayout(FCopiesRow);
  copies->setContentsMargins(0, 0, 0, 0);
  CopiesLbl = new QLabel(FCopiesRow);
  copies->addWidget(CopiesLbl, 1);
  QPushButton* copiesDec = StepButton(FCopiesRow, QStringLiteral("-"));
  CopiesEdit = DelAskDigitsEdit(FCopiesRow, QStringLiteral("CopiesEdit"));
  QPushButton* copiesInc = StepButton(FCopiesRow, QStringLiteral("+"));
  copies->addWidget(copiesDec);
  copies->addWidget(CopiesEdit);
  copies->addWidget(copiesInc);
  layout->addWidget(FCopiesRow);

  FPrinterArea = new QVBoxLayout;
  layout->addLayout(FPrinterArea);
  MessageLbl = new QLabel(this);
  MessageLbl->setAlignment(Qt::AlignCenter);
  MessageLbl->setMinimumHeight(36);
  layout->addWidget(MessageLbl);
  OKBtn = NewOkButton(this);
  CancelBtn = NewCancelButton(this);
  layout->addLayout(NewOkCancelRow(OKBtn, CancelBtn));

  connect(OKBtn, &QPushButton::clicked, this, &TDelAskForm::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &TDelAskForm::reject);
  connect(quantityDec, &QPushButton::clicked, this, [this] { Step(QuantityEdit, -1, 1, 9999); });
  connect(quantityInc, &QPushButton::clicked, this, [this] { Step(QuantityEdit, 1, 1, 9999); });
  connect(copiesDec, &QPushButton::clicked, this, [this] { Step(CopiesEdit, -1, 1, 999); });
  connect(copiesInc, &QPushButton::clicked, this, [this] { Step(CopiesEdit, 1, 1, 999); });
  connect(QuantityFromDatabaseBtn, &QPushButton::clicked, this,
          [this] { QuantityEdit->setText(QuantityFromDatabaseBtn->text()); });
  FinishCreate();
}

TDelAskForm::~TDelAskForm() = default;

void TDelAskForm::LocalizeFromRes() {
  setWindowTitle(DelAskText("strPrint"));
  QuantityLbl->setText(DelAskText("strLabelsQuantity") + QStringLiteral(":"));
  CopiesLbl->setText(DelAskText("strCopies") + QStringLiteral(":"));
  MessageLbl->setText(DelAskText("strStartPrinting") + QStringLiteral("?"));
  OKBtn->setText(DelAskText("strYes"));
  CancelBtn->setText(DelAskText("strNo"));
}

void TDelAskForm::SetPosition(int x, int y, int width, int height) { FRect = QRect(x, y, width, height); }

void TDelAskForm::Step(QLineEdit* edit, int delta, int low, int high) {
  edit->setText(QString::number(std::clamp(WholeNumber(edit, 1) + delta, low, high)));
  OKBtn->setFocus();
}

int TDelAskForm::AskQuantityAndCopies(int& quantity, int& copies, bool forced, const QString& section,
                                      const TMyIniFile& panel, std::vector<TLabelRec>& labels,
                                      const QString& quantityFromDatabase) {
  const TButtonAskSettings asked = ReadButtonAskSettings(panel, section, forced, QString(), copies, quantity);
  FAskPrinter = panel.ReadBool(section, QStringLiteral("AskAboutPrinter"), false);
  FAskAboutOffsets = panel.ReadBool(section, QStringLiteral("AskAboutOffsets"), false);
  quantity = asked.Quantity;
  copies = asked.Copies;

  QuantityFromDatabaseBtn->setText(quantityFromDatabase);
  QuantityFromDatabaseBtn->setVisible(!quantityFromDatabase.isEmpty());
  if (FAskPrinter) {
    for (size_t i = 0; i < labels.size(); ++i) {
      auto* frame = new TChoosePrinterFrame(this, labels[i].LabelName, labels[i].SelectPrinterModel,
                                            labels[i].SelectPrinterPort, FPrinters);
      frame->setObjectName(QStringLiteral("frmPrinter%1").arg(i));
      if (labels[i].C) {
        const QPointer<TMDIChild> window = labels[i].C;
        frame->BringLabelForward = [window] {
          if (window) BringLabelWindowForward(*window);
        };
      }
      frame->PrintoutOffsetsGBox->setEnabled(FAskAboutOffsets);
      FPrinterArea->addWidget(frame);
      FrameList.push_back(frame);
    }
  }
  QuantityEdit->setText(QString::number(quantity));
  CopiesEdit->setText(QString::number(copies));
  FQuantityRow->setVisible(asked.ShowQuantity);
  FCopiesRow->setVisible(asked.ShowCopies);

  if (!panel.ReadBool(section, QStringLiteral("ConfirmPrinting"), true)) return 0;
  adjustSize();
  if (FRect.left() != -1) {
    move(QuestionPlaceInRect(FRect, size()));
  } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->geometry().width() - width() - 10, screen->availableGeometry().height() - height() - 10);
  }
  // Nobody there to answer: nothing is printed on answers nobody gave.
  if (IsNonInteractive()) return Rejected;
  const int result = exec();
  HideOnScreenKeyboard(FProgramIni);
  if (result != Accepted) return result;
  quantity = WholeNumber(QuantityEdit, quantity);
  copies = WholeNumber(CopiesEdit, copies);
  if (FAskPrinter) {
    for (size_t i = 0; i < FrameList.size() && i < labels.size(); ++i) {
      TChoosePrinterFrame* frame = FrameList[i];
      TPrinterInfo* printer = frame->SelectedPrinterInfo();
      if (!printer) continue;
      labels[i].SelectedPrinter = printer->PrinterName;
      labels[i].SelectPrinterPort = printer->PortName;
      labels[i].SelectPrinterModel = printer->Model;
      if (FAskAboutOffsets) {
        printer->OpePrintOutOffset = int(Delphi::Round(StrToFloatAnySep(frame->PrintOutOffsetEdit->text()) * 10));
        printer->OpeColumnOffset = int(Delphi::Round(StrToFloatAnySep(frame->ColumnOffsetEdit->text()) * 10));
      }
    }
  }
  return result;
}

void TDelAskForm::accept() {
  if (FQuantityRow->isVisible() && WholeNumber(QuantityEdit, 0) <= 0) {
    ShowMessageBox(DelAskText("strWarning"), DelAskText("strQuantityMustBePositive"), TMsgIcon::Warning);
    QuantityEdit->setFocus();
    QuantityEdit->selectAll();
    return;
  }
  TLocalizedForm::accept();
}

void TDelAskForm::showEvent(QShowEvent* event) {
  TLocalizedForm::showEvent(event);
  ShowOnScreenKeyboard(FProgramIni);
  if (FQuantityRow->isVisible())
    QuantityEdit->setFocus();
  else if (FCopiesRow->isVisible())
    CopiesEdit->setFocus();
}
