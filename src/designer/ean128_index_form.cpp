/*
 * Lets the user reorder a list of texts with four move buttons, and converts between such a list
 * and the numbering in an identifier table. AIOrderItems builds the texts in their present order,
 * the form rearranges them, and ApplyAIOrder writes the positions back as numbers. The form itself
 * never touches the table, so a cancelled dialog changes nothing unless the caller applies its
 * items.
 */
#include "designer/ean128_index_form.h"

#include <QHBoxLayout>
#include <algorithm>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/language.h"
#include "app/ui/ok_cancel_buttons.h"
#include "barcodes/codec/gs1_data.h"
#include "base/gs1_ai_table.h"

TEAN128IndexForm::TEAN128IndexForm(QWidget* parent) : TLocalizedForm(parent) {
  setObjectName(QStringLiteral("EAN128IndexForm"));
  setProperty("Tag", 1);  // laid out by its layout
  resize(300, 360);
  ListLabel = new QLabel(this);
  ListBox = new QListWidget(this);
  ListBox->setObjectName(QStringLiteral("ListBox"));
  ListBox->setSelectionMode(QAbstractItemView::SingleSelection);
  const auto button = [this](const char* name, const QString& text) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QString::fromLatin1(name));
    // Without this a focused move button would take over the Return key from OK.
    b->setAutoDefault(false);
    return b;
  };
  TopBtn = button("TopBtn", QStringLiteral("⤒"));
  UpBtn = button("UpBtn", QStringLiteral("↑"));
  DownBtn = button("DownBtn", QStringLiteral("↓"));
  BottomBtn = button("BottomBtn", QStringLiteral("⤓"));
  OKBtn = button("OKBtn", QString());
  OKBtn->setDefault(true);
  CancelBtn = button("CancelBtn", QString());

  auto* moves = new QVBoxLayout;
  for (QPushButton* b : {TopBtn, UpBtn, DownBtn, BottomBtn}) moves->addWidget(b);
  moves->addStretch();
  auto* middle = new QHBoxLayout;
  middle->addWidget(ListBox);
  middle->addLayout(moves);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ListLabel);
  layout->addLayout(middle);
  layout->addLayout(NewOkCancelRow(OKBtn, CancelBtn));

  connect(TopBtn, &QPushButton::clicked, this, &TEAN128IndexForm::TopBtnClick);
  connect(UpBtn, &QPushButton::clicked, this, &TEAN128IndexForm::UpBtnClick);
  connect(DownBtn, &QPushButton::clicked, this, &TEAN128IndexForm::DownBtnClick);
  connect(BottomBtn, &QPushButton::clicked, this, &TEAN128IndexForm::BottomBtnClick);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  FinishCreate();
}

void TEAN128IndexForm::LocalizeFromRes() {
  // The same form serves two lists, and ObjectsOrder selects the wording. The flag must be set
  // before the form is shown, as PrepareShow reads the texts again at that point.
  if (ObjectsOrder) {
    setWindowTitle(GetLangText("strObjectsOrder"));
    ListLabel->setText(GetLangText("strObjects") + ':');
  } else {
    setWindowTitle(GetLangText("strAIOrder"));
    ListLabel->setText(GetLangText("strIdentifiers") + ':');
  }
  OKBtn->setText(GetLangText("strOK"));
  CancelBtn->setText(GetLangText("strCancel"));
}

void TEAN128IndexForm::PrepareShow() {
  LocalizeFromRes();
  // A first row is selected so that the move buttons work at once; an existing selection is kept.
  if (ListBox->count() > 0 && ListBox->currentRow() < 0) ListBox->setCurrentRow(0);
}

void TEAN128IndexForm::showEvent(QShowEvent* event) {
  PrepareShow();
  TLocalizedForm::showEvent(event);
}

// Moves the selected row to a target row and keeps it selected, so repeated clicks carry on with
// the same item. Targets past either end are clamped: Up on row 0 asks for -1 and stays at 0.
void TEAN128IndexForm::MoveSelected(int to) {
  const int from = ListBox->currentRow();
  if (from < 0 || from >= ListBox->count()) return;
  to = std::clamp(to, 0, ListBox->count() - 1);
  if (to == from) return;
  // takeItem hands the item over to the caller, so it has to be inserted again. The target is the
  // final row: moving A from 0 to 2 in A B C D leaves B C D, then gives B C A D.
  QListWidgetItem* item = ListBox->takeItem(from);
  ListBox->insertItem(to, item);
  ListBox->setCurrentRow(to);
}

void TEAN128IndexForm::TopBtnClick() { MoveSelected(0); }

void TEAN128IndexForm::UpBtnClick() { MoveSelected(ListBox->currentRow() - 1); }

void TEAN128IndexForm::DownBtnClick() { MoveSelected(ListBox->currentRow() + 1); }

void TEAN128IndexForm::BottomBtnClick() { MoveSelected(ListBox->count() - 1); }

QStringList TEAN128IndexForm::Items() const {
  QStringList items;
  for (int i = 0; i < ListBox->count(); ++i) items << ListBox->item(i)->text();
  return items;
}

QStringList AIOrderItems(const ATIZ& table) {
  // Every numbered identifier, also above 15 (a tick after untick numbers past the last),
  // so that a new order brings it back to 1..n.
  std::vector<int> numbered;
  // An Index of 0 or less means the identifier is not numbered, and it is left out of the list.
  for (int i = 0; i < AICount; ++i)
    if (table[i].Index > 0) numbered.push_back(i);
  // Identifiers that share a number keep their table order, so the result is predictable.
  std::stable_sort(numbered.begin(), numbered.end(), [&](int a, int b) { return table[a].Index < table[b].Index; });
  QStringList items;
  for (const int i : numbered) items << QStringLiteral("IZ") + AIList().at(i);
  return items;
}

// Numbers the identifiers by their place in the list, starting at 1: entries numbered 2, 5 and 17
// become 1, 2 and 3. Identifiers that are not in the list keep their old Index.
void ApplyAIOrder(ATIZ& table, const QStringList& items) {
  for (int p = 0; p < items.size(); ++p) {
    const int i = IndexOfAI(items[p]);
    // An unrecognised text is skipped but still uses up its position, which leaves a gap in the
    // numbers.
    if (i >= 0 && i < AICount) table[i].Index = p + 1;
  }
}
