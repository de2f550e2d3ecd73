#include "production/ui/filtered_list_box_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/language.h"

QString ColumnLetters(int index) {
  QString letters;
  for (int n = index + 1; n > 0; n = (n - 1) / 26) letters.prepend(QChar(u'A' + (n - 1) % 26));
  return letters;
}

QStringList OfferedFieldNames(const QStringList& fieldNames, bool columnLetters) {
  if (!columnLetters) return fieldNames;
  QStringList letters;
  for (int i = 0; i < fieldNames.size(); ++i) letters << ColumnLetters(i);
  return letters;
}

TFilteredListBoxFrame::TFilteredListBoxFrame(QWidget* parent) : QWidget(parent) {
  FCaption = new QLabel(this);
  FCaption->setObjectName(QStringLiteral("CaptionLabel"));
  FSelectedLbl = new QLabel(this);
  FSelectedLbl->setObjectName(QStringLiteral("SelectedFieldLbl"));
  QFont bold = FSelectedLbl->font();
  bold.setBold(true);
  FSelectedLbl->setFont(bold);
  FList = new QListWidget(this);
  FList->setObjectName(QStringLiteral("ListBox"));
  FEdit = new QLineEdit(this);
  FEdit->setObjectName(QStringLiteral("Edit"));
  FEdit->setClearButtonEnabled(true);
  FApplyBtn = new QPushButton(this);
  FApplyBtn->setObjectName(QStringLiteral("ApplyBtn"));
  auto* top = new QHBoxLayout;
  top->addWidget(FCaption);
  top->addWidget(FSelectedLbl, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(FEdit, 1);
  bottom->addWidget(FApplyBtn);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(top);
  layout->addWidget(FList, 1);
  layout->addLayout(bottom);
  connect(FEdit, &QLineEdit::textChanged, this, [this] { Refill(); });
  connect(FList, &QListWidget::currentRowChanged, this, [this] { UpdateApply(); });
  connect(FApplyBtn, &QPushButton::clicked, this, [this] { Link(); });
  connect(FList, &QListWidget::itemDoubleClicked, this, [this] {
    Link();
    if (FOnDoubleClick) FOnDoubleClick();
  });
  LocalizeFromRes();
}

void TFilteredListBoxFrame::LocalizeFromRes() {
  FNoneString = u'(' + GetLangText(QStringLiteral("strFieldNone")) + u')';
  FEdit->setPlaceholderText(GetLangText(QStringLiteral("strFilter")));
  FApplyBtn->setText(GetLangText(QStringLiteral("strLinkField")));
}

void TFilteredListBoxFrame::FrameShow(const QStringList& names, const QString& linked, const QString& caption) {
  FList_ = names;
  FCaption->setText(caption);
  FEdit->blockSignals(true);
  FEdit->clear();
  FEdit->blockSignals(false);
  FSelectedLbl->setText(linked.isEmpty() ? FNoneString : linked);
  Refill();
  if (FList->currentRow() < 0) {
    FList->setCurrentRow(0);
    FSelectedLbl->setText(FNoneString);
  }
  UpdateApply();
}

void TFilteredListBoxFrame::Refill() {
  const QString filter = FEdit->text();
  FList->blockSignals(true);
  FList->clear();
  FList->addItem(FNoneString);
  for (const QString& name : FList_)
    if (filter.isEmpty() || name.contains(filter, Qt::CaseInsensitive)) FList->addItem(name);
  const QList<QListWidgetItem*> same = FList->findItems(FSelectedLbl->text(), Qt::MatchExactly);
  FList->setCurrentRow(same.isEmpty() ? -1 : FList->row(same.front()));
  if (!same.isEmpty()) FList->scrollToItem(same.front(), QAbstractItemView::PositionAtCenter);
  FList->blockSignals(false);
  UpdateApply();
}

void TFilteredListBoxFrame::UpdateApply() {
  const QListWidgetItem* item = FList->currentItem();
  FApplyBtn->setEnabled(item && item->text() != FSelectedLbl->text());
}

std::optional<QString> TFilteredListBoxFrame::HighlightedField() const {
  const QListWidgetItem* item = FList->currentItem();
  if (!item) return std::nullopt;
  return FList->row(item) == 0 ? QString() : item->text();
}

QString TFilteredListBoxFrame::GetFieldName() const {
  return FSelectedLbl->text() == FNoneString ? QString() : FSelectedLbl->text();
}

void TFilteredListBoxFrame::Link() {
  const QListWidgetItem* item = FList->currentItem();
  if (!item) return;
  FSelectedLbl->setText(item->text());
  UpdateApply();
  if (FUpdateFieldValue) FUpdateFieldValue();
}
