/*
 * Shows a modal dialog that previews how a picture looks once reduced to black and white. Choosing
 * another mode runs the reduction again in MakePreview, which keeps the result in FPreview at full
 * size. LayOutPreview then scales that stored result for display, so resizing the window or
 * toggling a check box costs no new reduction. ChooseBitmapDithering wraps the dialog and returns
 * the picked mode on OK, or the mode it was given.
 */
#include "dialogs/bitmap_dithering_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QVBoxLayout>

#include "app/language.h"
#include "model/picture/dithering.h"

TBitmapDitheringForm::TBitmapDitheringForm(const QImage& picture, TDitherMode mode, QWidget* parent)
    : TLocalizedForm(parent), FPicture(picture) {
  setObjectName(QStringLiteral("BitmapDitheringForm"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  FModeLbl = new QLabel(this);
  DitheringCBox = new QComboBox(this);
  DitheringCBox->setObjectName(QStringLiteral("DitheringCBox"));
  DitheringCBox->addItems({"Nearest", "Floyd-Steinberg", "Stucki", "Sierra", "JaJuNI", "SteveArche", "Burkes"});
  // The list index is the enum value, and Mode() casts it back, so the item order above must
  // follow TDitherMode. A mode outside the range selects the first entry.
  DitheringCBox->setCurrentIndex(mode >= dmNearest && mode <= dmBurkes ? static_cast<int>(mode) : 0);
  OriginalResolutionChBox = new QCheckBox(this);
  OriginalResolutionChBox->setObjectName(QStringLiteral("OriginalResolutionChBox"));
  KeepAspectRatioChBox = new QCheckBox(this);
  KeepAspectRatioChBox->setObjectName(QStringLiteral("KeepAspectRatioChBox"));
  KeepAspectRatioChBox->setChecked(true);
  top->addWidget(FModeLbl);
  top->addWidget(DitheringCBox);
  top->addWidget(OriginalResolutionChBox);
  top->addWidget(KeepAspectRatioChBox);
  top->addStretch();
  layout->addLayout(top);
  PreviewBox = new QScrollArea(this);
  PreviewImage = new QLabel;
  PreviewImage->setObjectName(QStringLiteral("PreviewImage"));
  PreviewBox->setWidget(PreviewImage);
  PreviewBox->setMinimumSize(320, 240);
  layout->addWidget(PreviewBox, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  OKBtn = buttons->button(QDialogButtonBox::Ok);
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  OKBtn->setText(QStringLiteral("OK"));
  CancelBtn = buttons->button(QDialogButtonBox::Cancel);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // Connected after the initial index and check states are set, so building the form starts no
  // reduction; the first one comes from showEvent.
  connect(DitheringCBox, &QComboBox::currentIndexChanged, this, [this] { MakePreview(); });
  connect(OriginalResolutionChBox, &QCheckBox::toggled, this, [this] { LayOutPreview(); });
  connect(KeepAspectRatioChBox, &QCheckBox::toggled, this, [this] { LayOutPreview(); });
  resize(640, 480);
  FinishCreate();
}

void TBitmapDitheringForm::LocalizeFromRes() {
  setWindowTitle(GetLangText("strDithering"));
  FModeLbl->setText(GetLangText("strDitheringAlgorithm") + QStringLiteral(": "));
  OriginalResolutionChBox->setText(GetLangText("strImageOriginalResolution"));
  KeepAspectRatioChBox->setText(GetLangText("strKeepAspectRatio"));
  CancelBtn->setText(GetLangText("strCancel"));
}

TDitherMode TBitmapDitheringForm::Mode() const { return static_cast<TDitherMode>(DitheringCBox->currentIndex()); }

void TBitmapDitheringForm::MakePreview() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The picture is already black and white here, so the threshold conversion only packs it to 1
  // bit and adds no second dither pattern.
  FPreview = ReduceToBlackAndWhite(FPicture, Mode()).convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
  QApplication::restoreOverrideCursor();
  LayOutPreview();
}

void TBitmapDitheringForm::LayOutPreview() {
  const bool original = OriginalResolutionChBox->isChecked();
  KeepAspectRatioChBox->setEnabled(!original);
  // A resize can arrive before the first MakePreview, when there is nothing to lay out yet.
  if (FPreview.isNull()) return;
  QPixmap shown = QPixmap::fromImage(FPreview);
  if (original) {
    PreviewBox->setWidgetResizable(false);
  } else {
    // With a 600 x 400 area and a 16 pixel scroll bar the box is 584 x 398: a 1000 x 500 picture
    // becomes 584 x 292 with its proportions kept, 584 x 398 without.
    const QSize box(PreviewBox->width() - PreviewBox->verticalScrollBar()->sizeHint().width(),
                    PreviewBox->height() - 2);
    if (box.width() > 0 && box.height() > 0)
      shown = shown.scaled(box, KeepAspectRatioChBox->isChecked() ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio,
                           Qt::FastTransformation);
  }
  PreviewImage->setPixmap(shown);
  // The scroll area does not size its widget while it is not resizable, so the label must take the
  // pixmap's size itself.
  PreviewImage->resize(shown.size());
}

void TBitmapDitheringForm::showEvent(QShowEvent* event) {
  TLocalizedForm::showEvent(event);
  // Spontaneous show events come from the window system, for instance on restoring a minimised
  // window; the preview is still valid then.
  if (!event->spontaneous()) MakePreview();
}

void TBitmapDitheringForm::resizeEvent(QResizeEvent* event) {
  TLocalizedForm::resizeEvent(event);
  LayOutPreview();
}

TDitherMode ChooseBitmapDithering(const QImage& picture, QImage::Format pixelFormat, QWidget* owner,
                                  TDitherMode current) {
  if (pixelFormat == QImage::Format_Mono || pixelFormat == QImage::Format_MonoLSB || picture.isNull()) return current;
  TBitmapDitheringForm form(picture, current, owner);
  return form.exec() == QDialog::Accepted ? form.Mode() : current;
}
