#pragma once
// The picture dialog: the file, the field's place and size in millimetres, the graphic's size
// as a percentage of its pixels (100 % is one pixel per printer dot), the couplings between
// the two, the anchor in the field, turn, inversion, mirror, storing in the label, the
// database field that supplies the picture, the constant-graphic options and the dithering.
//
// Size arithmetic (W x H the picture's pixels, swapped while it lies sideways at 90 and 270
// degrees; d the printer's dots per millimetre): the field is scale / 100 x W / d mm, the
// scale is mm x d x 100 / W. A picture without pixels (a database field not read yet) has
// no proportions: the rules then leave the edits as they are.
//
// OK checks every visible number first: a place or size that is not a number (or above
// 999.9 mm) and a scale outside 0.01 .. 10000 % keep the dialog open with the range message.

#include <QImage>
#include <QString>
#include <functional>
#include <optional>

#include "base/shared_types.h"
#include "dialogs/setup_dialog.h"
#include "model/picture/picture_types.h"

class QCheckBox;
class QLabel;

// The scale's text: "%.2f", and "100.00" for anything within 0.3 of 100 (exclusive).
QString PictureScaleText(double scale);
// The field side in millimetres from a scale; none without pixels or resolution.
std::optional<double> FieldFromScale(double scale, int pixels, double dotsPerMM);
// The scale from a field side; none without pixels or resolution.
std::optional<double> ScaleFromField(double millimetres, int pixels, double dotsPerMM);

class TBitmapSetupDlg : public TSetupDialog {
  Q_OBJECT

 public:
  explicit TBitmapSetupDlg(QWidget* parent = nullptr);

  // ---- Exchange fields ----
  QString EObjectName;
  int ELeftMM = 0, ETopMM = 0, EWidthMM = 0, EHeightMM = 0;  // tenths of a millimetre
  int EOrgWidth = 0, EOrgHeight = 0;                         // pixels of the picture
  QImage EOrgBitmap;                                         // the picture as loaded
  QString EBitmapFilename;
  bool ENewBitmapLoaded = false;
  QImage::Format EPixelFormat = QImage::Format_RGB888;
  TDitherMode EDithering = dmNearest;
  TFontOrientation EOrientation = fo0;
  int EScaleX = 10000, EScaleY = 10000;  // hundredths of a percent
  bool EKeepAspectRatio = false;
  bool EFitGraphicsToField = false;
  bool EFitFieldToGraphics = false;
  TGraphicsAnchor EGraphicsAnchor = gaTopLeft;
  bool EInternalStore = false;
  bool EReversed = false;
  bool EMirror = false;
  QString EField;
  bool EConstant = false;
  bool EConstantBitmapNameFromComponent = false;

  // ---- What the dialog works with, set by the opener ----
  double DotsPerMM = 8.0;
  bool TableActive = false;
  // A picture file to open; empty when cancelled.
  std::function<QString(const QString& currentFile)> ChooseFile;
  // The database field; none when cancelled.
  std::function<std::optional<QString>(const QString& field)> SelectField;
  // The dithering chooser: the mode chosen for the picture, the current one when cancelled.
  std::function<TDitherMode(const QImage& picture, TDitherMode current)> ChooseDithering;

  // ---- Controls ----
  QLineEdit* NameEdit = nullptr;
  QLineEdit* BitmapFilenameEdit = nullptr;
  QPushButton* NewBtn = nullptr;
  QLabel* OrgSizeLbl = nullptr;
  QRadioButton* OrientationBtns[4] = {};
  QCheckBox* FitFieldToGraphicsChBox = nullptr;
  QLineEdit* ScaleXEdit = nullptr;
  QLineEdit* ScaleYEdit = nullptr;
  QCheckBox* FitGraphicsToFieldChBox = nullptr;
  QCheckBox* KeepAspectRatioChBox = nullptr;
  QPushButton* OrgDimsBtn = nullptr;
  QGroupBox* AnchorGBox = nullptr;
  QRadioButton* AnchorBtns[9] = {};
  QCheckBox* ReversedChBox = nullptr;
  QCheckBox* MirrorChBox = nullptr;
  QCheckBox* InternalStoreChBox = nullptr;
  QCheckBox* ConstantCheckBox = nullptr;
  QCheckBox* ConstantBitmapNameFromComponentCheckBox = nullptr;
  QPushButton* DitheringBtn = nullptr;
  QPushButton* FieldBtn = nullptr;
  QCheckBox* InvisibleCBox = nullptr;

  // Loads a picture file as the new button does after the file choice; false (with the
  // message shown) when it does not exist or cannot be read.
  bool LoadNewFile(const QString& fileName);

 protected:
  void LocalizeFromRes() override;
  void ShowFields() override;
  void CheckFields() override;
  void WriteFields() override;

 private:
  bool Sideways() const;
  int PixelsAcross() const;
  int PixelsDown() const;
  void FieldFromScales();
  void ScalesFromField();
  void KeepAspectClick();
  void FitFieldToGraphicsClick();
  void FitGraphicsToFieldClick();
  void OrientationClick(int item);
  void UpdateAnchorGroup();
  void ShowOrgSize();
  void ShowFieldButton();
  bool OneBit() const { return EPixelFormat == QImage::Format_Mono || EPixelFormat == QImage::Format_MonoLSB; }

  QLabel* FNameLbl = nullptr;
  QLabel* FFileLbl = nullptr;
  QGroupBox* FOrientationGBox = nullptr;
  QGroupBox* FScaleGBox = nullptr;
  QLabel* FScaleXLbl = nullptr;
  QLabel* FScaleYLbl = nullptr;
  int FShownTurn = 0;
  int FCheckedLeft = 0, FCheckedTop = 0, FCheckedWidth = 0, FCheckedHeight = 0;
  double FCheckedScaleX = 100, FCheckedScaleY = 100;
};
