/*
 * Maps grid rows to record numbers through FRecNos, so a search narrows the grid by swapping that
 * list while the cell texts are still read from the table on demand. A row is a position in the
 * list, not a record: with records 3 and 7 shown, row 1 is record 7. Changes of the list happen
 * inside a model reset, while a move of the current record only refreshes the rows it leaves and
 * enters.
 */
#include "designer/record_grid_model.h"

#include <QFont>
#include <algorithm>

#include "document/data_sources/label_data_set.h"

// Must run between a caller's beginResetModel and endResetModel, because it changes the row count
// without telling the views. A null or closed table leaves the list empty.
void TRecordGridModel::AllRecords() {
  FRecNos.clear();
  FFiltered = false;
  const int count = FTable && FTable->Active() ? FTable->RecordCount() : 0;
  FRecNos.reserve(count);
  for (int recNo = 1; recNo <= count; ++recNo) FRecNos << recNo;
}

void TRecordGridModel::SetTable(const TLabelDataSet* table, int memoLength) {
  beginResetModel();
  FTable = table;
  FMemoLength = memoLength;
  AllRecords();
  endResetModel();
}

void TRecordGridModel::ShowRecords(const QList<int>& recNos) {
  beginResetModel();
  FRecNos = recNos;
  FFiltered = true;
  endResetModel();
}

void TRecordGridModel::ShowAllRecords() {
  beginResetModel();
  AllRecords();
  endResetModel();
}

int TRecordGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(FRecNos.size()); }

int TRecordGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() || !FTable ? 0 : FTable->FieldCount();
}

void TRecordGridModel::SetCurrentRecNo(int recNo) {
  if (recNo == FCurrentRecNo) return;
  // Looked up before the number changes, because the old row must lose its mark and bold font.
  // Either row is -1 when the search hides its record, and is then skipped.
  const int before = RowOfRecNo(FCurrentRecNo);
  FCurrentRecNo = recNo;
  for (const int row : {before, RowOfRecNo(recNo)}) {
    if (row < 0) continue;
    emit headerDataChanged(Qt::Vertical, row, row);
    if (columnCount() > 0) emit dataChanged(index(row, 0), index(row, columnCount() - 1), {Qt::FontRole});
  }
}

QVariant TRecordGridModel::data(const QModelIndex& index, int role) const {
  // RecNoOfRow gives 0 for a row outside the list and 0 also means no current record; the last
  // test keeps the two from matching.
  if (role == Qt::FontRole && index.isValid() && RecNoOfRow(index.row()) == FCurrentRecNo && FCurrentRecNo > 0) {
    QFont bold;
    bold.setBold(true);
    return bold;
  }
  if (!FTable || !index.isValid() || role != Qt::DisplayRole) return QVariant();
  QString text = FTable->ValueAt(RecNoOfRow(index.row()), index.column()).toString();
  // left() returns the whole text for a negative length, hence the lower bound of 0.
  if (FTable->IsMemoField(index.column())) text = text.left(std::max(0, FMemoLength));
  return text;
}

QVariant TRecordGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return QVariant();
  if (orientation == Qt::Vertical) {
    const int recNo = RecNoOfRow(section);
    return recNo == FCurrentRecNo && recNo > 0 ? QStringLiteral("\u25B6 %1").arg(recNo) : QString::number(recNo);
  }
  return FTable && section >= 0 && section < FTable->FieldCount() ? FTable->FieldNames()[section] : QVariant();
}
