/*
 * Edits a copy of the PDF417 parameters through a text field, a check box and five number lists.
 * The constructor stores the copy in AllInParams and builds the widgets, ShowFields fills them
 * from it and WriteFields reads them back into it. List items carry their number as item data, so
 * values are matched by number and not by position.
 */
#include "dialogs/pdf417_properties_form.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/language.h"

namespace {

// Both ends are included, so 0 to 8 makes nine items.
QComboBox* NumberList(QWidget* parent, const char* name, int from, int to) {
  auto* list = new QComboBox(parent);
  list->setObjectName(QString::fromLatin1(name));
  for (int n = from; n <= to; ++n) list->addItem(QString::number(n), n);
  return list;
}

// For a missing number findData gives -1, which clears the selection, and ChosenNumberOf later
// falls back to the old value. With HDim 6 and a list of 1 to 4, 6 is written back unless the user
// picks another.
void SelectNumber(QComboBox* list, int number) { list->setCurrentIndex(list->findData(number)); }

// The number of the selected item; keep when nothing is selected (a stored number the list
// lacks, such as a module width above a new printer's largest, stays as it was).
int ChosenNumberOf(const QComboBox* list, int keep) {
  return list->currentIndex() >= 0 ? list->currentData().toInt() : keep;
}

}  // namespace

TPDF417PropertiesForm::TPDF417PropertiesForm(const TPDF417InfoParams& params, QWidget* owner)
    : TSetupDialog(owner), AllInParams(params) {
  setObjectName(QStringLiteral("PDF417PropertiesForm"));
  auto* layout = new QVBoxLayout(this);
  auto* rows = new QGridLayout;
  for (QLabel*& label : FLabels) label = new QLabel(this);
  ValueEdit = new QLineEdit(this);
  ValueEdit->setObjectName(QStringLiteral("ValueEdit"));
  TruncatedChBox = new QCheckBox(this);
  TruncatedChBox->setObjectName(QStringLiteral("TruncatedChBox"));
  SecurityLevelCBox = NumberList(this, "SecurityLevelCBox", 0, 8);
  // The upper end is at least 1, so a MaxHDim of 0 still leaves the item 1 to choose.
  HDimensionCBox = NumberList(this, "HDimensionCBox", 1, std::max(1, params.MaxHDim));
  VDimensionCBox = NumberList(this, "VDimensionCBox", 1, std::max(1, params.MaxVDim));
  ColumnsNumberCBox = NumberList(this, "ColumnsNumberCBox", 1, 30);
  RowsNumberCBox = NumberList(this, "RowsNumberCBox", 3, 90);
  // The item for the default has data 0 and no text until LocalizeFromRes sets it by position, so
  // it must stay first.
  RowsNumberCBox->insertItem(0, QString(), 0);
  rows->addWidget(FLabels[0], 0, 0);
  rows->addWidget(ValueEdit, 0, 1);
  rows->addWidget(TruncatedChBox, 1, 1);
  QComboBox* lists[] = {SecurityLevelCBox, HDimensionCBox, VDimensionCBox, ColumnsNumberCBox, RowsNumberCBox};
  // The value and the check box take grid rows 0 and 1, and FLabels[0] is the value's. The last
  // list, i = 4, therefore gets FLabels[5] on row 6.
  for (int i = 0; i < 5; ++i) {
    rows->addWidget(FLabels[i + 1], i + 2, 0);
    rows->addWidget(lists[i], i + 2, 1);
  }
  layout->addLayout(rows);
  layout->addWidget(NewButtons());
  FinishCreate();
}

void TPDF417PropertiesForm::LocalizeFromRes() {
  setWindowTitle(GetLangText("strPDF417Properties"));
  FLabels[0]->setText(EditCaption("strValue"));
  TruncatedChBox->setText(GetLangText("strPDF417Truncated"));
  FLabels[1]->setText(EditCaption("strPDF417SecurityLevel"));
  FLabels[2]->setText(EditCaption("strPDF417HorizontalModuleDimension"));
  FLabels[3]->setText(EditCaption("strPDF417VerticalModuleDimension"));
  FLabels[4]->setText(EditCaption("strPDF417NumberOfColumns"));
  FLabels[5]->setText(EditCaption("strPDF417NumberOfRows"));
  RowsNumberCBox->setItemText(0, GetLangText("strDefaultF"));
  CancelBtn->setText(GetLangText("strCancel"));
}

void TPDF417PropertiesForm::ShowFields() {
  TruncatedChBox->setChecked(AllInParams.Truncated);
  SelectNumber(SecurityLevelCBox, AllInParams.SecLevel);
  SelectNumber(HDimensionCBox, AllInParams.HDim);
  SelectNumber(VDimensionCBox, AllInParams.VDim);
  SelectNumber(ColumnsNumberCBox, AllInParams.ColsNum);
  // Unlike the other lists, an unlisted row count such as 2 selects the default item, so
  // WriteFields stores 0 and the old count is lost.
  const int rows = RowsNumberCBox->findData(AllInParams.RowsNum);
  RowsNumberCBox->setCurrentIndex(rows >= 0 ? rows : 0);
  ValueEdit->setText(AllInParams.Value);
  ValueEdit->setFocus(Qt::OtherFocusReason);
}

void TPDF417PropertiesForm::WriteFields() {
  AllInParams.Truncated = TruncatedChBox->isChecked();
  AllInParams.SecLevel = ChosenNumberOf(SecurityLevelCBox, AllInParams.SecLevel);
  AllInParams.HDim = ChosenNumberOf(HDimensionCBox, AllInParams.HDim);
  AllInParams.VDim = ChosenNumberOf(VDimensionCBox, AllInParams.VDim);
  AllInParams.ColsNum = ChosenNumberOf(ColumnsNumberCBox, AllInParams.ColsNum);
  AllInParams.RowsNum = ChosenNumberOf(RowsNumberCBox, 0);
  AllInParams.Value = ValueEdit->text();
}
