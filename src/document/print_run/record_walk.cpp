/*
 * Steps a label's table through the records of a print range and takes each record's own quantity
 * and copies where the label asks for them. What is left of the range is counted in the caller's
 * TRecordWalk, but the position belongs to the table: a copied walk still moves the same table, so
 * a look-ahead has to put the record back itself.
 */
#include "document/print_run/record_walk.h"

#include "document/data_sources/label_data_set.h"
#include "document/label_database.h"
#include "document/object_updates.h"
#include "document/print_run/parse_globals.h"
#include "document/thermal_label.h"

namespace {
bool Walks(const TThermalLabel& label, const TRecordWalk& walk) { return walk.Table && label.TableActive(); }
}  // namespace

void GoToFirstRecord(const TThermalLabel& label, TRecordWalk& walk) {
  if (!Walks(label, walk)) return;
  TLabelDataSet& table = *walk.Table;
  switch (walk.Range) {
    case rrRange:
      table.First();
      // RecFrom counts from 1: 3 takes two steps, 0 or 1 stays on the first record, and a number
      // past the end stops at the last.
      for (int i = 1; i < walk.RecFrom && !table.IsAtLastRecord(); ++i) table.Next();
      break;
    case rrChosen:
      if (!walk.SelectedRows.isEmpty()) table.SetRecNo(walk.SelectedRows.first());
      // Index of the next row to take from SelectedRows; row 0 is already shown.
      walk.ChosenRecordCounter = 1;
      break;
    case rrAll:
      table.First();
      break;
    default:
      break;  // the current record, and from the current one on
  }
}

bool GoToNextRecord(const TThermalLabel& label, TRecordWalk& walk, bool checkOnly) {
  if (!Walks(label, walk) || walk.Range == rrCurrent) return false;
  TLabelDataSet& table = *walk.Table;
  if (table.RecordCount() == 0 || table.IsAtLastRecord()) return false;
  // RangeToPrint counts the moves still allowed, not the record already shown: with 2, two calls
  // move and the third returns false.
  if ((walk.Range == rrRange || walk.Range == rrFromCurrentQty) && walk.RangeToPrint <= 0) return false;
  if (walk.Range == rrChosen && walk.ChosenRecordCounter >= walk.SelectedRows.size()) return false;
  if (checkOnly) return true;
  switch (walk.Range) {
    case rrRange:
    case rrFromCurrentQty:
      table.Next();
      --walk.RangeToPrint;
      break;
    case rrChosen:
      table.SetRecNo(walk.SelectedRows[walk.ChosenRecordCounter]);
      ++walk.ChosenRecordCounter;
      break;
    default:
      table.Next();
      break;
  }
  return true;
}

void SetRecordCounter(TThermalLabel& label, const TRecordWalk& walk, int& recordCounter, int& desiredQuantity,
                      int& desiredCopies) {
  if (Walks(label, walk)) {
    if (label.FQuantityFromDatabase) {
      // Empty or non-numeric text gives 0, so the record gets no labels and SendGraphics'
      // look-ahead passes over it.
      desiredQuantity = walk.Table->FieldByName(label.CorrectFieldName(label.FQuantityField)).trimmed().toInt();
      label.SetParseValue(QStringLiteral("%QUANTITY"), QString::number(desiredQuantity));
    }
    if (label.FLabelCopiesFromDatabase) {
      desiredCopies = walk.Table->FieldByName(label.CorrectFieldName(label.FLabelCopiesField)).trimmed().toInt();
      label.SetParseValue(QStringLiteral("%COPIES"), QString::number(desiredCopies));
    }
  }
  recordCounter = desiredQuantity;
}

void UpdateDatabaseComps(TThermalLabel& label) {
  // A record's values are data, not edits: they leave an unmodified label unmodified, as
  // showing a record does outside a run. Counters and asked values mark it as before.
  TKeepUnmodified unmodified(label);
  label.UpdateDatabaseComps();
}

// Null while the table is inactive, which Walks takes as nothing to walk.
TLabelDataSet* LabelTable(TThermalLabel& label) { return label.TableActive() ? label.Database().Table() : nullptr; }
