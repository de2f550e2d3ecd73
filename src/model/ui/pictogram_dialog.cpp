/*
 * Edits one pictogram object through a modal dialog. EditPictogramObject runs the sequence:
 * ReadFrom copies the object's values into the widgets, exec waits for the answer, and WriteTo
 * copies them back after OK. The constructor fills the thumbnail list from the pictogram set;
 * FSymbolsList holds the same keys in row order, and each item carries its key, so captions can
 * change with the language without losing the choice. FIsBorderPictogram, set through ReadFrom,
 * makes WriteTo ignore the thumbnail selection.
 */
#include "model/ui/pictogram_dialog.h"

#include "app/language.h"
#include "base/delphi_rtl.h"
#include "base/text_numbers.h"
#include "model/ob_model_bitmap_picture_intf.h"
#include "model/picture/pictogram_symbols.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// The object's positions and sizes are whole tenths of a millimetre, the fields show millimetres:
// 255 becomes "25.5". asprintf writes a point as the decimal separator whatever the locale.
QString TenthsText(int tenths) { return QString::asprintf("%.1f", tenths / 10.0); }
// The way back from TenthsText: "25.5" gives 255. Further decimals are rounded away, so "12.34"
// gives 123.
int TenthsOf(const QString& text) { return static_cast<int>(Delphi::Round(StrToFloatAnySep(text) * 10)); }
QString Framed(const QString& text) { return u' ' + text + u' '; }
// The pictogram's name in the user's language; its key where the language files name none.
QString PictogramCaption(const QString& key) {
  const QString textKey = QStringLiteral("strPictogram_") + key;
  const QString caption = GetLangText(textKey);
  return caption.isEmpty() ? key : caption;
}
}  // namespace

TPictogramDlg::TPictogramDlg(QWidget* parent) : TLocalizedForm(parent) {
  auto* layout = new QVBoxLayout(this);
  ivPictograms = new QListWidget(this);
  ivPictograms->setObjectName(QStringLiteral("ivPictograms"));
  ivPictograms->setViewMode(QListView::IconMode);
  ivPictograms->setMovement(QListView::Static);
  ivPictograms->setResizeMode(QListView::Adjust);
  const int size = ThumbnailSize();
  ivPictograms->setIconSize(QSize(size, size));
  // Room for one row of thumbnails with two lines of text: at a font height of 16 the thumbnail is
  // 112 and the minimum 112 + 32 + 8 = 152.
  ivPictograms->setMinimumHeight(size + 2 * QFontMetrics(font()).height() + 8);
  const auto set = PictogramSet();
  FSymbolsList = set->GetPictogramNames(true);
  // Items are added in the order of FSymbolsList and must stay so, because
  // SetSelectedPictogramName uses an index in that list as the row number.
  for (const QString& key : FSymbolsList) {
    const QImage thumbnail = set->GetBitmapWithBorder(key, size, size, QImage::Format_ARGB32);
    auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(thumbnail)), PictogramCaption(key), ivPictograms);
    item->setData(Qt::UserRole, key);
  }
  layout->addWidget(ivPictograms);

  auto* row = new QHBoxLayout;
  auto* nameForm = new QFormLayout;
  NameEdit = new QLineEdit(this);
  FNameLabel = new QLabel(this);
  nameForm->addRow(FNameLabel, NameEdit);
  InvisibleCBox = new QCheckBox(this);
  ConstantCheckBox = new QCheckBox(this);
  ConstantBitmapNameFromComponentCheckBox = new QCheckBox(this);
  MirrorChBox = new QCheckBox(this);
  nameForm->addRow(InvisibleCBox);
  nameForm->addRow(ConstantCheckBox);
  nameForm->addRow(ConstantBitmapNameFromComponentCheckBox);
  nameForm->addRow(MirrorChBox);
  row->addLayout(nameForm);

  FLocationGBox = new QGroupBox(this);
  auto* location = new QFormLayout(FLocationGBox);
  LeftEdit = new QLineEdit(FLocationGBox);
  TopEdit = new QLineEdit(FLocationGBox);
  FLeftLabel = new QLabel(QStringLiteral("X:"), FLocationGBox);
  FTopLabel = new QLabel(QStringLiteral("Y:"), FLocationGBox);
  location->addRow(FLeftLabel, LeftEdit);
  location->addRow(FTopLabel, TopEdit);
  row->addWidget(FLocationGBox);

  FSizeGBox = new QGroupBox(this);
  auto* dimensions = new QFormLayout(FSizeGBox);
  WidthEdit = new QLineEdit(FSizeGBox);
  HeightEdit = new QLineEdit(FSizeGBox);
  FWidthLabel = new QLabel(FSizeGBox);
  FHeightLabel = new QLabel(FSizeGBox);
  dimensions->addRow(FWidthLabel, WidthEdit);
  dimensions->addRow(FHeightLabel, HeightEdit);
  row->addWidget(FSizeGBox);

  FOrientationGBox = new QGroupBox(this);
  auto* orientation = new QVBoxLayout(FOrientationGBox);
  OrientationRGrp = new QButtonGroup(this);
  const char* captions[] = {"&0 °", "&90 °", "&180 °", "&270 °"};
  for (int i = 0; i < 4; ++i) {
    auto* button = new QRadioButton(QString::fromUtf8(captions[i]), FOrientationGBox);
    // The button's id is its number of quarter turns. ReadFrom and WriteTo convert it by
    // subtracting or adding fo0, so the ids must keep the order of the orientation values.
    OrientationRGrp->addButton(button, i);
    orientation->addWidget(button);
  }
  OrientationRGrp->button(0)->setChecked(true);
  row->addWidget(FOrientationGBox);
  layout->addLayout(row);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKBtn"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelBtn"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // Comes after all widgets are built: LocalizeFromRes uses the group boxes, labels and check
  // boxes without null checks.
  FinishCreate();
}

int TPictogramDlg::ThumbnailSize() const { return 128 - QFontMetrics(font()).height(); }

void TPictogramDlg::LocalizeFromRes() {
  setWindowTitle(GetLangText("strPictograms"));
  ConstantCheckBox->setText(GetLangText("strConstantElement") + QStringLiteral(" *"));
  ConstantBitmapNameFromComponentCheckBox->setText(GetLangText("strConstantBitmapNameFromComponent") +
                                                   QStringLiteral(" *"));
  InvisibleCBox->setText(GetLangText("strDontPrint"));
  FLocationGBox->setTitle(Framed(GetLangText("strTopLeft")));
  FLocationGBox->setToolTip(GetLangText("strLocation"));
  FSizeGBox->setTitle(Framed(GetLangText("strDimensions")));
  FWidthLabel->setText(GetLangText("strWidth") + u':');
  FHeightLabel->setText(GetLangText("strHeight") + u':');
  FNameLabel->setText(GetLangText("strName") + u':');
  FOrientationGBox->setTitle(Framed(GetLangText("strOrientation")));
  MirrorChBox->setText(GetLangText("strMirror"));
  // Only the captions are renewed; the thumbnails stay as drawn, and the key under Qt::UserRole
  // finds each new text.
  for (int row = 0; row < ivPictograms->count(); ++row) {
    QListWidgetItem* item = ivPictograms->item(row);
    item->setText(PictogramCaption(item->data(Qt::UserRole).toString()));
  }
  if (auto* cancel = findChild<QPushButton*>(QStringLiteral("CancelBtn"))) cancel->setText(GetLangText("strCancel"));
}

QString TPictogramDlg::GetSelectedPictogramName() const {
  const QListWidgetItem* item = ivPictograms->currentItem();
  // A list can have a current item that is not selected, so both are required before a key is
  // returned.
  return item && item->isSelected() ? item->data(Qt::UserRole).toString() : QString();
}

void TPictogramDlg::SetSelectedPictogramName(const QString& name) {
  if (ivPictograms->count() == 0) return;
  // Only the name is put in upper case, so the match relies on the set listing its keys in upper
  // case.
  int row = FSymbolsList.indexOf(name.toUpper());
  if (row < 0) row = 0;
  ivPictograms->setCurrentRow(row);
  ivPictograms->item(row)->setSelected(true);
  ivPictograms->scrollToItem(ivPictograms->item(row));
}

void TPictogramDlg::SetIsBorderPictogram(bool isBorder) {
  FIsBorderPictogram = isBorder;
  ivPictograms->setVisible(!isBorder);
  // Lets the dialog shrink or grow to its content once the thumbnails are hidden or shown.
  adjustSize();
}

// isHidden reports the state set by SetIsBorderPictogram even before the dialog is on screen, when
// isVisible would still be false.
bool TPictogramDlg::ThumbnailsShown() const { return !ivPictograms->isHidden(); }

void TPictogramDlg::ReadFrom(IObModelBitmapPicture& picture, bool isBorder) {
  NameEdit->setText(picture.GetObjectName());
  InvisibleCBox->setChecked(picture.GetInvisible());
  ConstantCheckBox->setChecked(picture.GetConstant());
  ConstantBitmapNameFromComponentCheckBox->setChecked(picture.GetConstantBitmapNameFromComponent());
  LeftEdit->setText(TenthsText(picture.GetLeftMM()));
  TopEdit->setText(TenthsText(picture.GetTopMM()));
  WidthEdit->setText(TenthsText(picture.GetWidthMM()));
  HeightEdit->setText(TenthsText(picture.GetHeightMM()));
  const TFontOrientation orientation = picture.GetOrientation();
  // An orientation outside the four has no button, and button() would return null. The choice
  // already checked then stays, which is 0 ° in a new dialog.
  if (orientation >= fo0 && orientation <= fo270) OrientationRGrp->button(orientation - fo0)->setChecked(true);
  MirrorChBox->setChecked(picture.GetMirror());
  SetSelectedPictogramName(picture.GetBitmapFilename());
  const QString key = picture.GetBitmapFilename();
  // The border mode needs both the caller's flag and a fitting key: with isBorder set but another
  // pictogram's key in the object, the thumbnails stay and the choice counts.
  SetIsBorderPictogram(isBorder && (key.isEmpty() || key == QLatin1String(TPictogramSymbols::FrameName)));
}

void TPictogramDlg::WriteTo(IObModelBitmapPicture& picture) const {
  picture.SetObjectName(NameEdit->text());
  picture.SetInvisible(InvisibleCBox->isChecked());
  picture.SetConstant(ConstantCheckBox->isChecked());
  picture.SetConstantBitmapNameFromComponent(ConstantBitmapNameFromComponentCheckBox->isChecked());
  // All four bounds go over in one call, converted back to tenths of a millimetre.
  picture.SetBoundsMM(TenthsOf(LeftEdit->text()), TenthsOf(TopEdit->text()), TenthsOf(WidthEdit->text()),
                      TenthsOf(HeightEdit->text()));
  // checkedId is -1 when no button is checked, and max turns that into 0 °. Id 3 gives fo0 + 3,
  // the last button's orientation.
  picture.SetOrientation(static_cast<TFontOrientation>(fo0 + std::max(0, OrientationRGrp->checkedId())));
  picture.SetMirror(MirrorChBox->isChecked());
  picture.SetInternalStore(true);
  const QString chosen = GetSelectedPictogramName();
  // Done last, when the object already holds its new bounds, orientation and mirroring. In border
  // mode the first row may be selected although the list is hidden, so the flag is tested before
  // the selection is used.
  picture.ChangePictogram(FIsBorderPictogram || chosen.isEmpty() ? QString::fromLatin1(TPictogramSymbols::FrameName)
                                                                 : chosen);
}

bool EditPictogramObject(bool isBorder, IObModelBitmapPicture& picture, QWidget* parent) {
  TPictogramDlg dialog(parent);
  dialog.ReadFrom(picture, isBorder);
  // Returning before WriteTo is what leaves the object untouched on Cancel.
  if (dialog.exec() != QDialog::Accepted) return false;
  dialog.WriteTo(picture);
  return true;
}
