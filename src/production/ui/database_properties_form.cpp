#include "production/ui/database_properties_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/language.h"
#include "app/ui/message_box_handler.h"

TDatabasePropertiesForm::TDatabasePropertiesForm(QWidget* parent) : TLocalizedForm(parent) {
  setObjectName(QStringLiteral("DatabasePropertiesForm"));
  setProperty("Tag", 1);
  setWindowIcon(QApplication::windowIcon());
  FBox = new QCheckBox(this);
  FBox->setObjectName(QStringLiteral("ColumnNamesInFirstRowChBox"));
  FBox->setChecked(true);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKBtn"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelBtn"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FBox);
  layout->addWidget(buttons);
  FinishCreate();
}

void TDatabasePropertiesForm::LocalizeFromRes() {
  setWindowTitle(GetLangText(QStringLiteral("strDatabaseProperties")));
  FBox->setText(GetLangText(QStringLiteral("strColumnNamesInFirstRow")));
  findChild<QPushButton*>(QStringLiteral("CancelBtn"))->setText(GetLangText(QStringLiteral("strCancel")));
}

std::optional<bool> AskColumnNamesInFirstRow(QWidget* parent) {
  if (IsNonInteractive()) return std::nullopt;
  TDatabasePropertiesForm form(parent);
  if (form.exec() != QDialog::Accepted) return std::nullopt;
  return form.ColumnNamesInFirstRowChBox()->isChecked();
}
