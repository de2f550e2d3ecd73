#pragma once
// The dithering chooser: a picture in colour or grey is shown reduced to black and white by
// each error-diffusion mode the user picks, and the chosen mode comes back. The preview is
// the very reduction the printer gets (ReduceToBlackAndWhite), shown as a 1-bit image.

#include <QImage>

#include "app/ui/localized_form.h"
#include "model/picture/picture_types.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

class TBitmapDitheringForm : public TLocalizedForm {
  Q_OBJECT

 public:
  TBitmapDitheringForm(const QImage& picture, TDitherMode mode, QWidget* parent = nullptr);

  TDitherMode Mode() const;
  // The black-and-white picture the preview shows, at the picture's own size.
  const QImage& Preview() const { return FPreview; }

  QComboBox* DitheringCBox = nullptr;
  QCheckBox* OriginalResolutionChBox = nullptr;
  QCheckBox* KeepAspectRatioChBox = nullptr;
  QScrollArea* PreviewBox = nullptr;
  QLabel* PreviewImage = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;

 protected:
  void LocalizeFromRes() override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void MakePreview();
  void LayOutPreview();

  QImage FPicture;
  QImage FPreview;
  QLabel* FModeLbl = nullptr;
};

// The mode for a picture: a 1-bit picture needs none and gets the current mode without a
// question; otherwise the chooser decides, and Cancel keeps the current mode.
TDitherMode ChooseBitmapDithering(const QImage& picture, QImage::Format pixelFormat, QWidget* owner,
                                  TDitherMode current);
