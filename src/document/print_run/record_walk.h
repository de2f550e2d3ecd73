#pragma once
// Walking the records of a print run over the six ranges: only the current record, from the
// current one on (a number of further records, or to the end), a range by record number,
// the records chosen in the grid, and all records.
//
// The walk moves the dataset it is given, the label's own table (LabelTable) in a print run;
// whether a table takes part at all is the label's TableActive(). Without one, nothing moves
// and every record has the run's quantity.

#include "base/shared_types.h"

#include <QList>

class TLabelDataSet;
class TThermalLabel;

struct TRecordWalk {
  TLabelDataSet* Table = nullptr;
  TRecordsRange Range = rrCurrent;
  int RecFrom = 1;              // rrRange: the first record number, from 1
  int RangeToPrint = 0;         // rrRange, rrFromCurrentQty: further records still to visit
  QList<int> SelectedRows;      // rrChosen: record numbers in dataset order
  int ChosenRecordCounter = 0;  // rrChosen: index of the next chosen record
};

// The dataset on the first record of the range.
void GoToFirstRecord(const TThermalLabel& label, TRecordWalk& walk);
// True when the range has a further record; unless checkOnly, moves to it.
bool GoToNextRecord(const TThermalLabel& label, TRecordWalk& walk, bool checkOnly);
// Quantity and copies of the current record when the label takes them from fields (the
// print-run values follow); recordCounter := the quantity. A missing field raises.
void SetRecordCounter(TThermalLabel& label, const TRecordWalk& walk, int& recordCounter, int& desiredQuantity,
                      int& desiredCopies);
// Every field-bound object takes its value from the current record; a label that was not
// modified stays so.
void UpdateDatabaseComps(TThermalLabel& label);
// The label's own open table, whose records a run walks; null when none is open.
TLabelDataSet* LabelTable(TThermalLabel& label);
