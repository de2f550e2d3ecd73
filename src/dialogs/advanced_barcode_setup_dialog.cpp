#include "dialogs/advanced_barcode_setup_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/language.h"
#include "model/th_object_model_intf.h"

TAdvancedBarCodeSetupDlg::TAdvancedBarCodeSetupDlg(QWidget* owner) : TSetupDialog(owner) {
  setObjectName(QStringLiteral("AdvancedBarCodeSetupDlg"));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  int row = 0;
  for (int j = 0; j <= NoOfSources; ++j) {
    FSeparatorLbls[j] = new QLabel(this);
    Separators[j] = new QLineEdit(this);
    Separators[j]->setObjectName(QStringLiteral("Sep%1Edit").arg(j));
    grid->addWidget(FSeparatorLbls[j], row, 0);
    grid->addWidget(Separators[j], row++, 1);
    if (j == NoOfSources) break;
    FSourceLbls[j] = new QLabel(this);
    Sources[j] = new QComboBox(this);
    Sources[j]->setObjectName(QStringLiteral("Source%1CBox").arg(j + 1));
    Sources[j]->setEditable(true);
    Sources[j]->setInsertPolicy(QComboBox::NoInsert);
    grid->addWidget(FSourceLbls[j], row, 0);
    grid->addWidget(Sources[j], row++, 1);
  }
  layout->addLayout(grid);
  layout->addWidget(NewButtons());
  FinishCreate();
}

void TAdvancedBarCodeSetupDlg::LocalizeFromRes() {
  setWindowTitle(GetLangText("strAdvanced"));
  const char* sourceKeys[] = {"strComponent1", "strComponent2", "strComponent3", "strComponent4", "strComponent5"};
  for (int i = 0; i < NoOfSources; ++i) FSourceLbls[i]->setText(GetLangText(sourceKeys[i]));
  FSeparatorLbls[0]->setText(GetLangText("strPrefix"));
  for (int j = 1; j < NoOfSources; ++j) FSeparatorLbls[j]->setText(GetLangText("strSeparator") + QString::number(j));
  FSeparatorLbls[NoOfSources]->setText(GetLangText("strSuffix"));
  CancelBtn->setText(GetLangText("strCancel"));
}

void TAdvancedBarCodeSetupDlg::ShowFields() {
  QStringList items;
  if (ASelf) ASelf->FillSources(items);
  for (int i = 0; i < NoOfSources; ++i) {
    QComboBox* box = Sources[i];
    box->clear();
    box->addItems(items);
    const int index = ASources[i].isEmpty() ? 0 : box->findText(ASources[i]);
    if (index >= 0)
      box->setCurrentIndex(index);
    else
      box->setEditText(ASources[i]);  // a name the label no longer has, as typed
  }
  for (int j = 0; j <= NoOfSources; ++j) Separators[j]->setText(ASeparators[j]);
}

void TAdvancedBarCodeSetupDlg::ReadControls() {
  for (int i = 0; i < NoOfSources; ++i) ASources[i] = Sources[i]->currentText();
  for (int j = 0; j <= NoOfSources; ++j) ASeparators[j] = Separators[j]->text();
  AResult = ASeparators[0];
  for (int i = 0; i < NoOfSources; ++i) {
    if (ASelf && !IsNoneText(ASources[i]) && !ASources[i].isEmpty())
      AResult += ASelf->SourceValue(ASources[i], QString());
    AResult += ASeparators[i + 1];
  }
}

void TAdvancedBarCodeSetupDlg::WriteFields() { ReadControls(); }

void TAdvancedBarCodeSetupDlg::reject() {
  ReadControls();  // the caller reads them only after OK
  TSetupDialog::reject();
}
