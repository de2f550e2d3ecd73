/*
 * Lets the operator pick one table name from a list in a modal dialog. ChooseTable builds the
 * form, fills it through SetTables, runs it and reads the highlighted entry back. Cancelling and
 * having nothing to choose both come back as no value, so a caller has one case to handle.
 */
#include "production/ui/choose_table_form.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/language.h"
#include "app/ui/message_box_handler.h"

TChooseTableForm::TChooseTableForm(QWidget* parent) : TLocalizedForm(parent) {
  setObjectName(QStringLiteral("ChooseTableForm"));
  setProperty("Tag", 1);
  auto* label = new QLabel(this);
  label->setObjectName(QStringLiteral("TntLabel1"));
  FList = new QListWidget(this);
  FList->setObjectName(QStringLiteral("TablesListBox"));
  label->setBuddy(FList);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKBtn"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelBtn"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // A double click on an entry counts as choosing it with OK.
  connect(FList, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(FList, 1);
  layout->addWidget(buttons);
  resize(320, 360);
  FinishCreate();
}

// Finds the widgets by the object names the constructor gave them; the results are used unchecked,
// so a name must change in both places.
void TChooseTableForm::LocalizeFromRes() {
  setWindowTitle(GetLangText(QStringLiteral("strTableName")));
  findChild<QLabel*>(QStringLiteral("TntLabel1"))->setText(GetLangText(QStringLiteral("strTables")) + u':');
  findChild<QPushButton*>(QStringLiteral("CancelBtn"))->setText(GetLangText(QStringLiteral("strCancel")));
}

void TChooseTableForm::SetTables(const QStringList& tables, const QString& selected) {
  FList->clear();
  FList->addItems(tables);
  // The match is exact and case-sensitive: with "Items" and "Orders", "Orders" highlights row 1,
  // while "orders" gives -1 and falls back to row 0.
  const qsizetype index = tables.indexOf(selected);
  if (!tables.isEmpty()) FList->setCurrentRow(int(index >= 0 ? index : 0));
  FList->setFocus();
}

QString TChooseTableForm::SelectedTable() const {
  const QListWidgetItem* item = FList->currentItem();
  return item ? item->text() : QString();
}

std::optional<QString> ChooseTable(QWidget* parent, const QStringList& tables, const QString& selected) {
  if (IsNonInteractive() || tables.isEmpty()) return std::nullopt;
  TChooseTableForm form(parent);
  form.SetTables(tables, selected);
  // Accepting without a current entry, or with one whose text is empty, counts as no choice.
  if (form.exec() != QDialog::Accepted || form.SelectedTable().isEmpty()) return std::nullopt;
  return form.SelectedTable();
}
