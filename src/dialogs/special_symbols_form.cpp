/*
 * Runs a modal chooser whose table model computes its cells from a range of code points and stores
 * no characters. A font name leads to SetFontSubRange, which refills the subset list from the
 * font's signature; the selected subset then passes through SubsetChosen to ShowRange, which sets
 * the model and both range edits. Typed ranges end in ShowRange too. FPositions ties the items of
 * cbSubSet to FSubsets, so list and positions must be cleared and filled together.
 * ChooseSpecialSymbol sets the font before the run and reads the current cell after it.
 */
#include "dialogs/special_symbols_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

#include "app/language.h"
#include "app/my_application.h"

namespace {

// Both ends count: D800 to DFFF are halves of UTF-16 pairs and no characters of their own.
bool IsSurrogate(char32_t codePoint) { return codePoint >= 0xD800 && codePoint <= 0xDFFF; }

// The chooser's steps go to the error log, where a font that hangs the map can be found.
void SaveToErrorLog(const QString& line) {
  // Without an application object the line is dropped.
  if (TMyApplication* settings = MyApplication()) settings->SaveToErrorLog(line);
}

}  // namespace

// ---- The map ----

void TCharMapModel::SetRange(char32_t first, char32_t last) {
  beginResetModel();
  // The end is raised to at least the start, so the unsigned FLast - FFirst cannot wrap: 300 to
  // 100 shows the single code point 300.
  FFirst = std::min(first, LastCodePoint);
  FLast = std::max(FFirst, std::min(last, LastCodePoint));
  endResetModel();
}

void TCharMapModel::SetColumns(int columns) {
  // FColumns is a divisor, so it must stay at 1 or more. An unchanged count returns early because
  // a model reset costs the view its current cell.
  if (columns < 1 || columns == FColumns) return;
  beginResetModel();
  FColumns = columns;
  endResetModel();
}

int TCharMapModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  // The range holds at least one code point, so there is at least one row: 0 to 255 in 16 columns
  // gives 255 / 16 + 1 = 16 rows, and 0 to 256 gives 17.
  return static_cast<int>((FLast - FFirst) / FColumns + 1);
}

int TCharMapModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : FColumns; }

// Decides for the display, the flags and the choice alike whether a cell holds a character. With
// FFirst 32 and 16 columns, row 2, column 3 is 32 + 2 * 16 + 3 = 67, "C". Cells of the last row
// beyond FLast have none.
std::optional<char32_t> TCharMapModel::CodePointAt(const QModelIndex& index) const {
  if (!index.isValid()) return std::nullopt;
  const char32_t codePoint = FFirst + static_cast<char32_t>(index.row()) * FColumns + index.column();
  if (codePoint > FLast || IsSurrogate(codePoint)) return std::nullopt;
  return codePoint;
}

// The reverse of CodePointAt: with FFirst 32 and 16 columns, 67 has offset 35 and so row 2, column
// 3. A surrogate inside the range still gets an index, though CodePointAt answers none for it.
QModelIndex TCharMapModel::IndexOf(char32_t codePoint) const {
  if (codePoint < FFirst || codePoint > FLast) return {};
  const char32_t offset = codePoint - FFirst;
  return index(static_cast<int>(offset / FColumns), static_cast<int>(offset % FColumns));
}

QVariant TCharMapModel::data(const QModelIndex& index, int role) const {
  const std::optional<char32_t> codePoint = CodePointAt(index);
  if (!codePoint) return {};
  // One code point above FFFF becomes a string of two UTF-16 units.
  if (role == Qt::DisplayRole) return QString::fromUcs4(&*codePoint, 1);
  if (role == Qt::ToolTipRole)
    return QStringLiteral("U+%1").arg(static_cast<uint>(*codePoint), 4, 16, QLatin1Char('0')).toUpper();
  if (role == Qt::TextAlignmentRole) return Qt::AlignCenter;
  return {};
}

Qt::ItemFlags TCharMapModel::flags(const QModelIndex& index) const {
  // Without flags a cell without a character can be neither selected nor made current by the user.
  return CodePointAt(index) ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

QVariant TCharMapModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  // Both headers are hexadecimal: a row's number plus a column's number is the code point of their
  // cell.
  if (orientation == Qt::Horizontal) return QString::number(section, 16).toUpper();
  return QString::number(FFirst + static_cast<char32_t>(section) * FColumns, 16).toUpper();
}

// ---- The form ----

TSpecialSymbolsForm::TSpecialSymbolsForm(QWidget* parent) : TLocalizedForm(parent) {
  // The name comes first because the log lines begin with it.
  setObjectName(QStringLiteral("SpecialSymbolsForm"));
  SaveToErrorLog(objectName() + QStringLiteral("SpecCharFormCreate"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QGridLayout;
  FFontLbl = new QLabel(this);
  cbFontName = new QComboBox(this);
  cbFontName->setObjectName(QStringLiteral("cbFontName"));
  QStringList families = QFontDatabase::families();
  families.sort(Qt::CaseInsensitive);
  cbFontName->addItems(families);
  cbFontName->setEditable(true);
  cbFontName->setInsertPolicy(QComboBox::NoInsert);
  // The completer exists only once the box is editable, so this has to follow setEditable.
  cbFontName->completer()->setCompletionMode(QCompleter::InlineCompletion);
  FSubSetLbl = new QLabel(this);
  cbSubSet = new QComboBox(this);
  cbSubSet->setObjectName(QStringLiteral("cbSubSet"));
  cbSubSet->setMaxVisibleItems(20);
  cbSubsetFilter = new QCheckBox(this);
  cbSubsetFilter->setObjectName(QStringLiteral("cbSubsetFilter"));
  FFromLbl = new QLabel(this);
  FToLbl = new QLabel(this);
  // The edits take decimal numbers; seven digits are enough for 10FFFF, which is 1114111. Empty
  // text is acceptable too, so leaving an empty edit still emits editingFinished.
  const auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,7}")), this);
  seRangeFrom = new QLineEdit(QStringLiteral("0"), this);
  seRangeFrom->setObjectName(QStringLiteral("seRangeFrom"));
  seRangeFrom->setValidator(digits);
  seRangeTo = new QLineEdit(QStringLiteral("255"), this);
  seRangeTo->setObjectName(QStringLiteral("seRangeTo"));
  seRangeTo->setValidator(digits);
  top->addWidget(FFontLbl, 0, 0);
  top->addWidget(cbFontName, 0, 1, 1, 3);
  top->addWidget(FSubSetLbl, 1, 0);
  top->addWidget(cbSubSet, 1, 1, 1, 2);
  top->addWidget(cbSubsetFilter, 1, 3);
  top->addWidget(FFromLbl, 2, 0);
  top->addWidget(seRangeFrom, 2, 1);
  top->addWidget(FToLbl, 2, 2);
  top->addWidget(seRangeTo, 2, 3);
  layout->addLayout(top);
  CharMap = new TCharMapModel(this);
  cmSymbols = new QTableView(this);
  cmSymbols->setObjectName(QStringLiteral("cmSymbols"));
  cmSymbols->setModel(CharMap);
  cmSymbols->setSelectionMode(QAbstractItemView::SingleSelection);
  cmSymbols->setEditTriggers(QAbstractItemView::NoEditTriggers);
  cmSymbols->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  cmSymbols->horizontalHeader()->setDefaultSectionSize(32);
  cmSymbols->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  cmSymbols->verticalHeader()->setDefaultSectionSize(32);
  cmSymbols->setMinimumSize(16 * 32 + 80, 8 * 32);
  layout->addWidget(cmSymbols, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  OKBtn = buttons->button(QDialogButtonBox::Ok);
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  OKBtn->setText(QStringLiteral("OK"));
  CancelBtn = buttons->button(QDialogButtonBox::Cancel);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  connect(cbFontName, &QComboBox::activated, this, [this] { SetFontName(cbFontName->currentText()); });
  // These signals report the user's actions; setCurrentIndex and setChecked do not emit them, so
  // SetFontSubRange can change both controls without being called again.
  connect(cbSubSet, &QComboBox::activated, this, &TSpecialSymbolsForm::SubsetChosen);
  connect(cbSubsetFilter, &QCheckBox::clicked, this, &TSpecialSymbolsForm::SetFontSubRange);
  connect(seRangeFrom, &QLineEdit::editingFinished, this, &TSpecialSymbolsForm::RangeFromLeft);
  connect(seRangeTo, &QLineEdit::editingFinished, this, &TSpecialSymbolsForm::RangeToLeft);
  connect(cmSymbols, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    if (ChoosesOnDoubleClick(index)) accept();
  });
  SaveToErrorLog(objectName() + QStringLiteral("SpecCharLoadFontSubsetRes"));
  // Loaded in the constructor because SetFontName, called before the show, already goes through
  // the subsets.
  FSubsets = LoadFontSubsets();
  FinishCreate();
  SaveToErrorLog(objectName() + QStringLiteral("SpecCharFormCreate end"));
}

void TSpecialSymbolsForm::LocalizeFromRes() {
  setWindowTitle(GetLangText("strTitleSelectSpecialChar"));
  FFontLbl->setText(GetLangText("strFontName") + u':');
  FSubSetLbl->setText(GetLangText("strFontSubSet") + u':');
  cbSubsetFilter->setText(GetLangText("strFontSubSetFilter"));
  FFromLbl->setText(GetLangText("strRange") + u' ' + GetLangText("strFrom") + u':');
  FToLbl->setText(GetLangText("strTo") + u':');
  CancelBtn->setText(GetLangText("strCancel"));
}

void TSpecialSymbolsForm::SetFontName(const QString& family) {
  // The match ignores case, so "arial" finds "Arial". A family not in the list stays as typed
  // text, and FontName returns it all the same.
  const int index = cbFontName->findText(family, Qt::MatchFixedString);
  if (index >= 0)
    cbFontName->setCurrentIndex(index);
  else
    cbFontName->setEditText(family);
  QFont font(FontName());
  font.setPointSize(16);
  cmSymbols->setFont(font);
  // Must follow the change of the combo box, since it reads the family back through FontName.
  SetFontSubRange();
}

// With 0 to 255 in 16 columns, "A" (65: row 4, column 1) is chosen by a double-click, but "@" (64:
// row 4, column 0) is not.
bool TSpecialSymbolsForm::ChoosesOnDoubleClick(const QModelIndex& index) const {
  // The first row and the first column only take the caret; OK chooses from them.
  return index.row() > 0 && index.column() > 0 && CharMap->CodePointAt(index).has_value();
}

QString TSpecialSymbolsForm::FontName() const { return cbFontName->currentText(); }

QString TSpecialSymbolsForm::SelCharacter() const {
  const std::optional<char32_t> codePoint = CharMap->CodePointAt(cmSymbols->currentIndex());
  return codePoint ? QString::fromUcs4(&*codePoint, 1) : QString();
}

void TSpecialSymbolsForm::showEvent(QShowEvent* event) {
  // Spontaneous show events come from the window system, as when a minimized window returns;
  // refilling then would throw away the typed range and the current cell.
  if (!event->spontaneous()) {
    SaveToErrorLog(objectName() + QStringLiteral(" FormShow"));
    SetFontSubRange();
    SaveToErrorLog(objectName() + QStringLiteral(" FormShow end"));
  }
  TLocalizedForm::showEvent(event);
}

void TSpecialSymbolsForm::resizeEvent(QResizeEvent* event) {
  TLocalizedForm::resizeEvent(event);
  const int cell = cmSymbols->horizontalHeader()->defaultSectionSize();
  const int room = cmSymbols->viewport()->width();
  if (cell <= 0 || room <= 0) return;
  // Whole cells only: a room of 700 with cells of 32 gives 21 columns.
  int columns = room / cell;
  if (columns * cell > room) --columns;
  if (columns >= 1) CharMap->SetColumns(columns);
}

void TSpecialSymbolsForm::ShowRange(char32_t first, char32_t last) {
  CharMap->SetRange(first, last);
  // The texts come back from the model, so the edits show the range as limited there and not as
  // asked for.
  seRangeFrom->setText(QString::number(CharMap->First()));
  seRangeTo->setText(QString::number(CharMap->Last()));
}

void TSpecialSymbolsForm::DisableSubsets() {
  ShowRange(0, 255);
  seRangeFrom->setEnabled(false);
  seRangeTo->setEnabled(false);
  cbSubSet->clear();
  FPositions.clear();
  cbSubSet->setEnabled(false);
  cbSubsetFilter->setEnabled(false);
  // A later font that has a signature thus starts with only the subsets it claims.
  cbSubsetFilter->setChecked(false);
}

void TSpecialSymbolsForm::SetFontSubRange() {
  SaveToErrorLog(objectName() + QStringLiteral(" SetFontSubRange"));
  const TFontSignature signature = FontSignatureOf(FontName());
  // An empty signature tells nothing about the font's subsets, so the map falls back to 0 to 255
  // with the range controls off.
  if (signature == TFontSignature{}) {
    DisableSubsets();
    SaveToErrorLog(objectName() + QStringLiteral(" SetFontSubRange end"));
    return;
  }
  // Kept by name, because the same subset can stand at another position for another font. The
  // first item needs no remembering: it is the fallback anyway.
  const QString remembered = cbSubSet->currentIndex() > 0 ? cbSubSet->currentText() : QString();
  cbSubSet->clear();
  FPositions.clear();
  const bool all = cbSubsetFilter->isChecked();
  for (int i = 0; i < FSubsets.size(); ++i) {
    if (!all && !FontHasSubset(signature, FSubsets[i])) continue;
    cbSubSet->addItem(FSubsets[i].Name);
    // If only the loaded subsets 0, 3 and 7 pass, FPositions is 0, 3, 7 and item 1 of the box
    // means subset 3.
    FPositions.append(i);
  }
  if (FPositions.isEmpty()) {
    DisableSubsets();
    SaveToErrorLog(objectName() + QStringLiteral(" SetFontSubRange end"));
    return;
  }
  const int again = remembered.isEmpty() ? -1 : cbSubSet->findText(remembered);
  // A remembered subset the new list lacks gives -1, which becomes the first item.
  cbSubSet->setCurrentIndex(std::max(0, again));
  // Called directly because setCurrentIndex does not emit activated; it replaces a range the user
  // typed.
  SubsetChosen();
  seRangeFrom->setEnabled(true);
  seRangeTo->setEnabled(true);
  cbSubSet->setEnabled(true);
  cbSubsetFilter->setEnabled(true);
  SaveToErrorLog(objectName() + QStringLiteral(" SetFontSubRange end"));
}

void TSpecialSymbolsForm::SubsetChosen() {
  const int item = cbSubSet->currentIndex();
  // An empty box has the current index -1.
  if (item < 0 || item >= FPositions.size()) return;
  const auto [first, last] = ShownRange(FSubsets[FPositions[item]]);
  ShowRange(first, last);
}

char32_t TSpecialSymbolsForm::RangeValue(const QLineEdit* edit) const {
  // An empty edit counts as 0; nothing goes past the last code point.
  const qulonglong value = edit->text().trimmed().toULongLong();
  // Limited before the cast: a typed 9999999 becomes 1114111.
  return static_cast<char32_t>(std::min<qulonglong>(value, LastCodePoint));
}

void TSpecialSymbolsForm::RangeFromLeft() {
  char32_t from = RangeValue(seRangeFrom);
  const char32_t to = RangeValue(seRangeTo);
  // The edit just left gives way: 300 typed before an end of 255 shows 255 to 255.
  if (from > to) from = to;
  ShowRange(from, to);
}

void TSpecialSymbolsForm::RangeToLeft() {
  const char32_t from = RangeValue(seRangeFrom);
  char32_t to = RangeValue(seRangeTo);
  // Here the end gives way: 10 typed after a start of 32 shows 32 to 32.
  if (to < from) to = from;
  ShowRange(from, to);
}

bool ChooseSpecialSymbol(QWidget* owner, QString& fontName, QString& character) {
  TSpecialSymbolsForm form(owner);
  form.SetFontName(fontName);
  if (form.exec() != QDialog::Accepted) {
    character.clear();
    return false;
  }
  // Can be empty even after OK, when the current cell holds no character or no cell is current.
  character = form.SelCharacter();
  fontName = form.FontName();
  return true;
}
