/*
 * Shows the label's objects in their print order and lets the user filter, reorder and set them
 * up. TObjectInspectorLists keeps two views of the same descriptions: FAll owns them in the full
 * order, FRows points to those the filter lets through. A button or a drop changes the lists
 * first, then AfterMove rebuilds the table from them and selects the row at its new place, which
 * in turn selects the object in the label window. The new order reaches the window only when the
 * dialog is accepted.
 */
#include "designer/object_inspector.h"

#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "app/language.h"
#include "designer/designer_dialogs.h"
#include "designer/mdi_child.h"
#include "designer/thermal_object.h"
#include "document/thermal_label.h"
#include "printers/thermal_printer.h"

// ---- The two lists ----

void TObjectInspectorLists::Add(TObiektOpis description) {
  // Each description has its own allocation, so the pointers in FRows stay valid while FAll grows
  // or is reordered.
  FAll.push_back(std::make_unique<TObiektOpis>(std::move(description)));
  FRows.push_back(FAll.back().get());
  Renumber();
}

// Ignores case and outer blanks and searches the name, type, value and information, but not the
// number. The rows are collected by walking FAll, so they keep its relative order; the move
// methods rely on that and preserve it.
void TObjectInspectorLists::Filter(const QString& text) {
  const QString wanted = text.trimmed().toUpper();
  FRows.clear();
  for (const auto& d : FAll)
    if (wanted.isEmpty() || d->Name.toUpper().contains(wanted) || d->TypeText.toUpper().contains(wanted) ||
        d->Value.toUpper().contains(wanted) || d->Information.toUpper().contains(wanted))
      FRows.push_back(d.get());
}

void TObjectInspectorLists::TakeOut(TObiektOpis* description) {
  // The caller puts the description back at once; ownership stays in FAll meanwhile.
  auto it = std::find_if(FAll.begin(), FAll.end(), [&](const auto& d) { return d.get() == description; });
  // Released before the erase, which would otherwise delete the description. The description must
  // be in FAll, as the search result is used unchecked.
  it->release();
  FAll.erase(it);
}

// Takes ownership back. With a null before, no entry matches, the search ends at the end of FAll
// and the description is appended.
void TObjectInspectorLists::PutBefore(TObiektOpis* description, const TObiektOpis* before) {
  auto at = std::find_if(FAll.begin(), FAll.end(), [&](const auto& d) { return d.get() == before; });
  FAll.insert(at, std::unique_ptr<TObiektOpis>(description));
}

void TObjectInspectorLists::Renumber() {
  for (std::size_t i = 0; i < FAll.size(); ++i) FAll[i]->Number = static_cast<int>(i) + 1;
}

// Goes to the front of the full order, ahead of objects the filter hides as well. A row outside
// the list comes back unchanged, as in the other moves.
int TObjectInspectorLists::MoveToTop(int row) {
  if (row < 0 || row >= static_cast<int>(FRows.size())) return row;
  TObiektOpis* d = FRows[row];
  TakeOut(d);
  // FAll is empty here when the label has a single object, and front() must not be called then.
  PutBefore(d, FAll.empty() ? nullptr : FAll.front().get());
  FRows.erase(FRows.begin() + row);
  FRows.insert(FRows.begin(), d);
  Renumber();
  return 0;
}

// One step among the visible rows can pass several hidden objects. With A, B, C, D in full and
// only A and D shown, moving D up gives D, A, B, C.
int TObjectInspectorLists::MoveUp(int row) {
  if (row <= 0 || row >= static_cast<int>(FRows.size())) return row;
  TObiektOpis* d = FRows[row];
  TakeOut(d);
  PutBefore(d, FRows[row - 1]);
  std::swap(FRows[row], FRows[row - 1]);
  Renumber();
  return row - 1;
}

int TObjectInspectorLists::MoveDown(int row) {
  // The size is cast before 1 is subtracted; unsigned arithmetic would wrap round on an empty
  // list.
  if (row < 0 || row >= static_cast<int>(FRows.size()) - 1) return row;
  TObiektOpis* d = FRows[row];
  // Taken out before the row below is looked up, because the erase shifts the entries and would
  // invalidate an iterator found earlier. With A and D shown out of A, B, C, D, moving A down
  // gives B, C, D, A.
  TakeOut(d);
  // Right after the row below: in front of whatever follows it in the full order.
  auto below = std::find_if(FAll.begin(), FAll.end(), [&](const auto& x) { return x.get() == FRows[row + 1]; });
  FAll.insert(below + 1, std::unique_ptr<TObiektOpis>(d));
  std::swap(FRows[row], FRows[row + 1]);
  Renumber();
  return row + 1;
}

int TObjectInspectorLists::MoveToBottom(int row) {
  if (row < 0 || row >= static_cast<int>(FRows.size())) return row;
  TObiektOpis* d = FRows[row];
  TakeOut(d);
  PutBefore(d, nullptr);
  FRows.erase(FRows.begin() + row);
  FRows.push_back(d);
  Renumber();
  return static_cast<int>(FRows.size()) - 1;
}

// Puts the row in front of the target row and returns where it ends up. For A, B, C, D, dropping
// row 0 on row 2 gives B, A, C, D and returns 1.
int TObjectInspectorLists::Drop(int row, int targetRow) {
  const int count = static_cast<int>(FRows.size());
  if (row < 0 || row >= count || targetRow == row) return row;
  // A drop below the last row arrives as -1 and means the end of the full order.
  if (targetRow < 0 || targetRow >= count) targetRow = -1;
  TObiektOpis* d = FRows[row];
  // The target is remembered as a pointer because its row number drops by one when the dragged row
  // comes from above it.
  TObiektOpis* target = targetRow < 0 ? nullptr : FRows[targetRow];
  TakeOut(d);
  PutBefore(d, target);
  FRows.erase(FRows.begin() + row);
  const auto at = target ? std::find(FRows.begin(), FRows.end(), target) : FRows.end();
  // Worked out before the insert, which invalidates the iterator.
  const int placed = static_cast<int>(at - FRows.begin());
  FRows.insert(at, d);
  Renumber();
  return placed;
}

// Reads FAll and not FRows, so objects hidden by the filter keep their place in the result.
std::vector<TThermalObject*> TObjectInspectorLists::Order() const {
  std::vector<TThermalObject*> order;
  for (const auto& d : FAll) order.push_back(d->Object);
  return order;
}

// ---- The table ----

namespace {

// ColumnShares, the header labels and the texts in ShowRow all follow this order; a new column has
// to be added in each of them.
enum TColumn { colNo, colName, colType, colValue, colInformation, colHidden, colAsk, ColumnCount };

// The share of the list's width each column takes, in its order.
constexpr std::array<double, ColumnCount> ColumnShares = {5.0 / 128, 5.0 / 32,   5.0 / 32,  15.0 / 64,
                                                          25.0 / 96, 15.0 / 256, 15.0 / 256};

QString Tick(bool on) { return on ? QStringLiteral("☑") : QStringLiteral("☐"); }

}  // namespace

void TObjectInspectorTable::dropEvent(QDropEvent* event) {
  // Only a drag that began in this table has a row of these lists to move.
  if (event->source() != this) return;
  const int row = currentRow();
  // rowAt gives -1 below the last row, which Drop takes as the end.
  const int target = rowAt(event->position().toPoint().y());
  // The rows are rebuilt from the lists; the view must not move anything itself.
  event->setDropAction(Qt::IgnoreAction);
  event->accept();
  emit RowDropped(row, target);
}

void TObjectInspectorTable::resizeEvent(QResizeEvent* event) {
  QTableWidget::resizeEvent(event);
  // The viewport leaves out the vertical scroll bar. The shares add up to about 0.96, so the
  // columns fit without horizontal scrolling; at 768 pixels the number column gets 30 and the
  // value column 180.
  const int width = viewport()->width();
  for (int column = 0; column < ColumnCount; ++column)
    setColumnWidth(column, static_cast<int>(width * ColumnShares[column]));
}

// ---- The form ----

TfrmKolejnosc::TfrmKolejnosc(QWidget* owner, TMDIChild& childWin) : TLocalizedForm(owner), ChildWin(childWin) {
  setObjectName(QStringLiteral("frmKolejnosc"));
  setProperty("Tag", 1);  // laid out by its layout
  resize(900, 480);
  FilterLabel = new QLabel(this);
  FilterEdit = new QLineEdit(this);
  FilterEdit->setObjectName(QStringLiteral("FilterEdit"));
  FilterEdit->setMaxLength(50);
  const auto button = [this](const char* name, const QString& text = {}) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QString::fromLatin1(name));
    // Buttons in a dialog are auto-default in Qt, so Enter could trigger whichever has the focus.
    // Switched off, Enter is left to the close button, the dialog's default.
    b->setAutoDefault(false);
    return b;
  };
  ResetBtn = button("ResetBtn");
  ListView = new TObjectInspectorTable(0, ColumnCount, this);
  ListView->setObjectName(QStringLiteral("ListView"));
  ListView->setShowGrid(true);
  ListView->setSelectionBehavior(QAbstractItemView::SelectRows);
  // SelectedRow counts on this: it reads the top row of the first range only.
  ListView->setSelectionMode(QAbstractItemView::SingleSelection);
  ListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListView->setSortingEnabled(false);
  ListView->verticalHeader()->hide();
  ListView->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  ListView->setWordWrap(false);
  // The widths come from resizeEvent alone, so the user cannot drag them.
  ListView->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  ListView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ListView->setDragEnabled(true);
  ListView->setAcceptDrops(true);
  ListView->setDragDropMode(QAbstractItemView::InternalMove);
  TopBtn = button("TopBtn", QStringLiteral("⤒"));
  UpBtn = button("UpBtn", QStringLiteral("↑"));
  DownBtn = button("DownBtn", QStringLiteral("↓"));
  BottomBtn = button("BottomBtn", QStringLiteral("⤓"));
  SettingsBtn = button("SettingsBtn");
  CloseBtn = button("CloseBtn");
  CloseBtn->setDefault(true);

  auto* filter = new QHBoxLayout;
  filter->addWidget(FilterLabel);
  filter->addWidget(FilterEdit, 1);
  filter->addWidget(ResetBtn);
  auto* moves = new QVBoxLayout;
  for (QPushButton* b : {TopBtn, UpBtn, DownBtn, BottomBtn}) moves->addWidget(b);
  moves->addStretch();
  auto* middle = new QHBoxLayout;
  middle->addWidget(ListView, 1);
  middle->addLayout(moves);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(SettingsBtn);
  bottom->addStretch();
  bottom->addWidget(CloseBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(filter);
  layout->addLayout(middle, 1);
  layout->addLayout(bottom);

  connect(FilterEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
    Lists.Filter(text);
    FillRows();
  });
  // Clearing a filled edit emits textChanged, and the handler above then brings back all rows.
  connect(ResetBtn, &QPushButton::clicked, FilterEdit, &QLineEdit::clear);
  connect(TopBtn, &QPushButton::clicked, this, &TfrmKolejnosc::TopBtnClick);
  connect(UpBtn, &QPushButton::clicked, this, &TfrmKolejnosc::UpBtnClick);
  connect(DownBtn, &QPushButton::clicked, this, &TfrmKolejnosc::DownBtnClick);
  connect(BottomBtn, &QPushButton::clicked, this, &TfrmKolejnosc::BottomBtnClick);
  connect(SettingsBtn, &QPushButton::clicked, this, &TfrmKolejnosc::SettingsBtnClick);
  connect(ListView, &QTableWidget::cellDoubleClicked, this, [this] { SettingsBtnClick(); });
  connect(ListView, &QTableWidget::itemSelectionChanged, this, &TfrmKolejnosc::RowSelected);
  connect(ListView, &TObjectInspectorTable::RowDropped, this, &TfrmKolejnosc::DropRow);
  connect(CloseBtn, &QPushButton::clicked, this, &QDialog::accept);

  const TDescriptionContext context = Context();
  int number = 0;
  // The window's own sequence of objects is the starting order, numbered from 1.
  for (TThermalObject* object : ChildWin.Objects()) Lists.Add(DescribeObject(object, ++number, context));
  FillRows();
  SettingsBtn->setEnabled(false);  // until a row of a kind with a dialog is chosen
  FinishCreate();
}

// Without a printer the family keeps its default, pfNone. Built afresh for each use, so it
// reflects the printer and the table as they are at that moment.
TDescriptionContext TfrmKolejnosc::Context() const {
  TDescriptionContext context;
  if (const TThermalPrinter* printer = ChildWin.ThermalLabel().ThPrinter())
    context.Family = PrinterFamilyOf(printer->Model());
  context.TableActive = ChildWin.ThermalLabel().TableActive();
  return context;
}

void TfrmKolejnosc::LocalizeFromRes() {
  setWindowTitle(GetLangText("strOrderObjectInspector"));
  FilterLabel->setText(GetLangText("strOrderFilter") + ':');
  ResetBtn->setText(GetLangText("strOrderReset"));
  SettingsBtn->setText(GetLangText("strOrderSettings"));
  CloseBtn->setText(GetLangText("strClose"));
  ListView->setHorizontalHeaderLabels({GetLangText("strOrderNo"), GetLangText("strOrderName"),
                                       GetLangText("strOrderType"), GetLangText("strOrderSubject"),
                                       GetLangText("strOrderInformation"), GetLangText("strOrderHidden"),
                                       GetLangText("strOrderAsk")});
}

void TfrmKolejnosc::FillRows() {
  // Rebuilding the rows can disturb the selection; with the signals blocked RowSelected does not
  // run halfway and change the selection in the label window.
  const QSignalBlocker quiet(ListView);
  ListView->setRowCount(static_cast<int>(Lists.ObjectList().size()));
  for (int row = 0; row < ListView->rowCount(); ++row) ShowRow(row);
}

void TfrmKolejnosc::ShowRow(int row) {
  const TObiektOpis& d = *Lists.ObjectList()[row];
  const QStringList texts = {
      QString::number(d.Number), d.Name, d.TypeText, d.Value, d.Information, Tick(d.Hidden), Tick(d.Ask)};
  for (int column = 0; column < ColumnCount; ++column) {
    QTableWidgetItem* item = ListView->item(row, column);
    // A cell's item is made once and gets new text on later fills, so flags and alignment are set
    // only here. The flags leave out editing and dropping onto an item.
    if (!item) {
      item = new QTableWidgetItem;
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
      if (column == colHidden || column == colAsk) item->setTextAlignment(Qt::AlignCenter);
      ListView->setItem(row, column, item);
    }
    item->setText(texts[column]);
  }
}

// Gives -1 when nothing is selected, which every caller has to expect.
int TfrmKolejnosc::SelectedRow() const {
  const QList<QTableWidgetSelectionRange> ranges = ListView->selectedRanges();
  return ranges.isEmpty() ? -1 : ranges.first().topRow();
}

void TfrmKolejnosc::SelectRow(int row) { ListView->selectRow(row); }

// Carries the table's selection over to the label window. It also runs after a move, since
// AfterMove selects the row once the signals are no longer blocked.
void TfrmKolejnosc::RowSelected() {
  const int row = SelectedRow();
  const bool valid = row >= 0 && row < static_cast<int>(Lists.ObjectList().size());
  // Only an object whose kind has a property dialog offers it.
  SettingsBtn->setEnabled(valid && ChildWin.Dialogs().HasObjectSetup(Lists.ObjectList()[row]->Object));
  if (!valid) return;
  TThermalObject* object = Lists.ObjectList()[row]->Object;
  ChildWin.AddToSelected(object, true);
  ChildWin.SelectionChanged();
}

// The rows are filled before one is selected, otherwise the selection would land on the old
// contents. The focus goes back to the list from the button just pressed, so the arrow keys work
// there at once.
void TfrmKolejnosc::AfterMove(int row) {
  FillRows();
  if (row >= 0 && row < ListView->rowCount()) SelectRow(row);
  ListView->setFocus();
}

void TfrmKolejnosc::TopBtnClick() {
  if (SelectedRow() >= 0) AfterMove(Lists.MoveToTop(SelectedRow()));
}

void TfrmKolejnosc::UpBtnClick() {
  if (SelectedRow() >= 0) AfterMove(Lists.MoveUp(SelectedRow()));
}

void TfrmKolejnosc::DownBtnClick() {
  if (SelectedRow() >= 0) AfterMove(Lists.MoveDown(SelectedRow()));
}

void TfrmKolejnosc::BottomBtnClick() {
  if (SelectedRow() >= 0) AfterMove(Lists.MoveToBottom(SelectedRow()));
}

void TfrmKolejnosc::DropRow(int row, int targetRow) {
  // The table reports -1 when it had no current row.
  if (row >= 0) AfterMove(Lists.Drop(row, targetRow));
}

void TfrmKolejnosc::SettingsBtnClick() {
  const int row = SelectedRow();
  if (row < 0 || row >= static_cast<int>(Lists.ObjectList().size())) return;
  TObiektOpis& d = *Lists.ObjectList()[row];
  // Asked again although the button is disabled for such kinds, because a double click on a row
  // comes here without passing the button.
  if (!ChildWin.Dialogs().HasObjectSetup(d.Object)) return;
  ChildWin.RunObjectSetup(d.Object);
  // The dialog may have changed any of the texts, so the whole description is made anew. Assigning
  // in place keeps the pointers in both lists valid. The filter is not applied again: the row
  // stays visible even if it no longer matches.
  d = DescribeObject(d.Object, d.Number, Context());
  ShowRow(row);
}

bool ShowObjectOrderDialog(QWidget* owner, TMDIChild& childWin) {
  TfrmKolejnosc form(owner, childWin);
  // Closing by Escape rejects the dialog and the moves are dropped with the form. What the
  // property dialogs changed meanwhile is not taken back here.
  if (form.exec() != QDialog::Accepted) return false;
  childWin.SetObjectOrder(form.Lists.Order());
  return true;
}
