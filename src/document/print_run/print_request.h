#pragma once
// What a print run is asked to do, and the print dialog's answers, as plain values. The
// label window, the production windows, the command line and the kit summary label fill one
// and hand it to TPrintRun::Print.

#include "base/shared_types.h"

#include <QList>
#include <QString>
#include <cstdint>

// The colour index that selects every colour plane.
inline constexpr std::uint16_t AllColours = 32767;

struct TPrintRequest {
  // The records are those of the label's own table when it is open (TableActive()); the
  // ranges that start at the current record start at the record the label shows.
  TRecordsRange RecordsRange = rrCurrent;
  int DesiredQuantity = 1;  // labels per record
  int DesiredCopies = 1;    // copies of each label
  int RangeToPrint = 0;     // further records after the first (rrRange, rrFromCurrentQty)
  int RecFrom = 1;          // first record number, from 1 (rrRange)
  QList<int> SelectedRows;  // record numbers (from 1) chosen in the grid, in dataset order (rrChosen)
  bool ToFlash = false;     // store the label in printer memory under LabelName instead of printing
  QString LabelName;
  bool SaveToGraphics = false;  // write the label as a bitmap file instead of sending it
  std::uint16_t PrintColorIndexNumber = AllColours;
  // Choices of this job that the driver reads (printers/print_job_options.h).
  bool SendBitmaps = false;
  bool DontClearPrinterMemory = false;
};

// Results of Print, FastPrint and SlowPrint.
enum TPrintResult : int {
  prDeclined = 0,  // the operator declined the question before the first label
  prDone = 1,      // the run ended normally, or the operator chose a question's first button
  prAborted = 2,   // the operator aborted
};

// The print dialog's choices that the document and the drivers ask about while a run goes on.
struct TPrintDialogAnswers {
  bool PrintCurrent = false;
  bool PrintChosen = false;
  bool ToFlash = false;
  bool FromFlash = false;
  bool PrintToFile = false;
  bool SendOnly = false;
  bool SaveToGraphics = false;
};
