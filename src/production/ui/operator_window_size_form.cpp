#include "production/ui/operator_window_size_form.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include "app/language.h"
#include "app/ui/ok_cancel_buttons.h"

namespace {

QString WindowSizeText(const char* key) { return GetLangText(QString::fromLatin1(key)); }

// The paint area under the inner panel: the panel's grid, every cell with both diagonals, so
// the user sees how large the operator's buttons will be.
class TPanelGridArea : public QWidget {
 public:
  TPanelGridArea(QWidget* parent, int lines, int columns) : QWidget(parent), FLines(lines), FColumns(columns) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    for (const QRect& cell : PanelGridCells(width(), height(), FColumns, FLines)) {
      painter.drawRect(cell);
      painter.drawLine(cell.topLeft(), cell.bottomRight());
      painter.drawLine(cell.topRight(), cell.bottomLeft());
    }
  }

 private:
  int FLines;
  int FColumns;
};

}  // namespace

TfrmOperSize::TfrmOperSize(QWidget* parent, const TWindowFractions& fractions, int lines, int columns)
    : TLocalizedForm(parent), FFractions(NormalizeFractions(fractions)), FLines(lines), FColumns(columns) {
  setObjectName(QStringLiteral("frmOperSize"));
  setProperty("Tag", 1);  // laid out here, not by the common button row
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* area = new TPanelGridArea(this, lines, columns);
  outer->addWidget(area);

  FInner = new QWidget(area);
  FInner->setAutoFillBackground(true);
  auto* innerLayout = new QVBoxLayout(FInner);
  auto* values = new QGridLayout;
  const auto valueRow = [&](int row, QLabel*& value, const QString& name) {
    auto* caption = new QLabel(FInner);
    FCaptions << caption;
    value = new QLabel(FInner);
    value->setObjectName(name);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    caption->setBuddy(value);
    values->addWidget(caption, row, 0);
    values->addWidget(value, row, 1);
  };
  valueRow(0, XValue, QStringLiteral("XValue"));
  valueRow(1, YValue, QStringLiteral("YValue"));
  valueRow(2, WidthValue, QStringLiteral("WidthValue"));
  valueRow(3, HeightValue, QStringLiteral("HeightValue"));
  innerLayout->addLayout(values);
  auto* note = new QLabel(FInner);
  note->setObjectName(QStringLiteral("NoteLbl"));
  note->setWordWrap(true);
  FCaptions << note;
  innerLayout->addWidget(note);
  auto* buttons = new QHBoxLayout;
  FullScreenBtn = new QPushButton(FInner);
  FullScreenBtn->setObjectName(QStringLiteral("FullScreenBtn"));
  OKBtn = NewOkButton(FInner);
  CancelBtn = NewCancelButton(FInner);
  buttons->addWidget(FullScreenBtn);
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  innerLayout->addLayout(buttons);
  connect(FullScreenBtn, &QPushButton::clicked, this, &TfrmOperSize::FullScreen);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  FinishCreate();
  FInner->adjustSize();
  setMinimumSize(FInner->size() + QSize(2, 2));
}

void TfrmOperSize::LocalizeFromRes() {
  setWindowTitle(WindowSizeText("strOperPosition"));
  const QStringList captions{QStringLiteral("X:"), QStringLiteral("Y:"), WindowSizeText("strWidth") + QLatin1Char(':'),
                             WindowSizeText("strHeight") + QLatin1Char(':'),
                             WindowSizeText("strOperPositionDescription")};
  for (int i = 0; i < FCaptions.size() && i < captions.size(); ++i) {
    FCaptions[i]->setText(captions[i]);
    FCaptions[i]->setAccessibleName(captions[i]);
  }
  const QList<QLabel*> values{XValue, YValue, WidthValue, HeightValue};
  for (int i = 0; i < values.size(); ++i) values[i]->setAccessibleName(captions[i]);
  for (auto [button, text] : {std::pair<QPushButton*, QString>{FullScreenBtn, WindowSizeText("strFullScreen")},
                              {OKBtn, WindowSizeText("strOK")},
                              {CancelBtn, WindowSizeText("strCancel")}}) {
    button->setText(text);
    button->setAccessibleName(text);
  }
  if (FInner) FInner->adjustSize();
}

QScreen* TfrmOperSize::Monitor() const {
  QScreen* monitor = screen();
  return monitor ? monitor : QGuiApplication::primaryScreen();
}

void TfrmOperSize::showEvent(QShowEvent* event) {
  TLocalizedForm::showEvent(event);
  if (!FDontUpdate) return;
  if (QScreen* monitor = Monitor())
    PlaceWindow(WindowRectOfFractions(FFractions, monitor->geometry(), monitor->availableGeometry()));
  FDontUpdate = false;
  UpdateFractions();
}

void TfrmOperSize::moveEvent(QMoveEvent* event) {
  TLocalizedForm::moveEvent(event);
  UpdateFractions();
}

void TfrmOperSize::resizeEvent(QResizeEvent* event) {
  TLocalizedForm::resizeEvent(event);
  PlaceInner();
  UpdateFractions();
}

void TfrmOperSize::PlaceInner() {
  if (!FInner) return;
  const QSize inner = FInner->sizeHint().expandedTo(FInner->minimumSizeHint());
  FInner->resize(inner);
  FInner->move((width() - inner.width()) / 2, (height() - inner.height()) / 2);
}

void TfrmOperSize::UpdateFractions() {
  if (FDontUpdate) return;
  QScreen* monitor = Monitor();
  if (!monitor) return;
  FFractions = FractionsOfWindowRect(QRect(pos(), size()), monitor->geometry(), monitor->availableGeometry());
  XValue->setText(FractionPercentText(FFractions.PosX));
  YValue->setText(FractionPercentText(FFractions.PosY));
  WidthValue->setText(FractionPercentText(FFractions.Width));
  HeightValue->setText(FractionPercentText(FFractions.Height));
}

void TfrmOperSize::FullScreen() {
  if (QScreen* monitor = Monitor()) PlaceWindow(monitor->availableGeometry());
  UpdateFractions();
}

// The window's edge (its frame) at the rectangle's corner and its inside of the rectangle's size:
// the operator window's size is that of its inside, and an edge left of the monitor reads as X 0.
void TfrmOperSize::PlaceWindow(const QRect& rect) {
  resize(rect.size());
  move(rect.topLeft());
}

bool ShowOperatorSizeForm(QWidget* parent, TWindowFractions& fractions, int lines, int columns) {
  TfrmOperSize form(parent, fractions, lines, columns);
  if (form.exec() != QDialog::Accepted) return false;
  fractions = form.Fractions();
  return true;
}
