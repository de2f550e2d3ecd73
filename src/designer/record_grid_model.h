#pragma once
// The rows of a label's open table for a read-only grid: one row per record the current
// search shows (every record without one), one column per field. Long texts show only
// their first MemoLength characters; the grid is for finding records, not for reading them.

#include <QAbstractTableModel>
#include <QList>

class TLabelDataSet;

class TRecordGridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit TRecordGridModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  // The table shown (not owned; null shows nothing) with every record.
  void SetTable(const TLabelDataSet* table, int memoLength);
  // Shows only these records (numbers from 1, in table order), or every record again.
  void ShowRecords(const QList<int>& recNos);
  void ShowAllRecords();
  bool Filtered() const { return FFiltered; }
  // The record the label (or the start database) is on: its row header carries a mark and its
  // cells are bold, so every move shows in the grid. 0: none.
  void SetCurrentRecNo(int recNo);
  int CurrentRecNo() const { return FCurrentRecNo; }

  // The record of a grid row, 0 for none; the grid row of a record, -1 when it is not shown.
  int RecNoOfRow(int row) const { return row >= 0 && row < FRecNos.size() ? FRecNos[row] : 0; }
  int RowOfRecNo(int recNo) const { return int(FRecNos.indexOf(recNo)); }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  void AllRecords();

  const TLabelDataSet* FTable = nullptr;
  int FMemoLength = 30;
  bool FFiltered = false;
  int FCurrentRecNo = 0;
  QList<int> FRecNos;
};
