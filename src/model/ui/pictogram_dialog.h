#pragma once
// The pictogram dialog: chooses the pictogram of a pictogram object from thumbnails of the
// set (each drawn inside its border) and places the object: name, position and size in
// millimetres, orientation, mirror, and the printing switches.
//
// EditPictogramObject fills it from the object, shows it modally and, on OK, writes the
// answers back and draws the chosen pictogram. Editing the border object (isBorder with the
// border's key or none) hides the thumbnails: the border has no choice of symbol.

#include "app/ui/localized_form.h"

#include <QStringList>

class IObModelBitmapPicture;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;

class TPictogramDlg : public TLocalizedForm {
  Q_OBJECT

 public:
  explicit TPictogramDlg(QWidget* parent = nullptr);

  void LocalizeFromRes() override;

  // The key of the selected thumbnail; empty when none is selected.
  QString GetSelectedPictogramName() const;
  // Selects the thumbnail of the key (the first one when the key is not in the list).
  void SetSelectedPictogramName(const QString& name);

  // Whether the dialog edits the border: the thumbnails are then hidden.
  void SetIsBorderPictogram(bool isBorder);
  bool IsBorderPictogram() const { return FIsBorderPictogram; }
  bool ThumbnailsShown() const;

  // Thumbnail edge in pixels: 128 less the height of a line of the form's font.
  int ThumbnailSize() const;

  // The dialog's fields from the object and back (OK: the object takes them, draws its
  // pictogram and is stored inside the label).
  void ReadFrom(IObModelBitmapPicture& picture, bool isBorder);
  void WriteTo(IObModelBitmapPicture& picture) const;

  QLineEdit* NameEdit = nullptr;
  QLineEdit* LeftEdit = nullptr;
  QLineEdit* TopEdit = nullptr;
  QLineEdit* WidthEdit = nullptr;
  QLineEdit* HeightEdit = nullptr;
  QCheckBox* InvisibleCBox = nullptr;
  QCheckBox* ConstantCheckBox = nullptr;
  QCheckBox* ConstantBitmapNameFromComponentCheckBox = nullptr;
  QCheckBox* MirrorChBox = nullptr;
  QButtonGroup* OrientationRGrp = nullptr;
  QListWidget* ivPictograms = nullptr;

 private:
  QStringList FSymbolsList;
  bool FIsBorderPictogram = false;
  QGroupBox* FLocationGBox = nullptr;
  QGroupBox* FSizeGBox = nullptr;
  QGroupBox* FOrientationGBox = nullptr;
  QLabel* FNameLabel = nullptr;
  QLabel* FWidthLabel = nullptr;
  QLabel* FHeightLabel = nullptr;
  QLabel* FLeftLabel = nullptr;
  QLabel* FTopLabel = nullptr;
};

// Shows the dialog for a pictogram object; true when it was closed with OK (the object then
// holds the answers). Any other close changes nothing.
bool EditPictogramObject(bool isBorder, IObModelBitmapPicture& picture, QWidget* parent = nullptr);
